#pragma once

// A printed playbook: a title page, then the steps of each play as pictures of the
// court with their notes. Where the pages go (a PDF file, a printer) and how they are
// laid out is the implementation's. Texts are the playbook's own bytes (Windows-1252).

#include "platform/court_scene.h"

#include <string>

namespace velkaro {

struct PrintedStep {
    std::string playName;
    long playNumber = 0;
    int playSteps = 0;
    int step = 0;  // from 1
    CourtScene scene;
    std::string notes;
    bool inFile = true;  // false: not saved yet, the tokens stand at their design places
};

class PrintedPlaybook {
public:
    virtual ~PrintedPlaybook() = default;
    virtual void titlePage(const std::string& title, size_t plays, const std::string& fileName) = 0;
    virtual void step(const PrintedStep& step) = 0;
    virtual int pages() const = 0;
    // Ends the document. Without it nothing is printed and no file is left. Throws
    // HandoutError.
    virtual void finish() = 0;
};

} // namespace velkaro
