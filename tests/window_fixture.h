#pragma once

// A main window driven headless in a fresh temporary working folder: a scripted
// user answers message boxes, the court draws onto a recording canvas.

#include "app/main_window.h"
#include "file_test_support.h"
#include "platform/canvas.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velkaro::testing {

// Makes a temporary folder the current folder for the life of the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return folder_.path(); }

private:
    ScratchFolder folder_;
    std::string previous_;
};

// Writes the lines with CR LF ends.
void writeLines(const std::string& path, const std::vector<std::string>& lines);
// Splits a file into lines at CR LF.
std::vector<std::string> readLines(const std::string& path);

class WindowTest : public ::testing::Test {
protected:
    TempFolder folder;
    HeadlessPlatform platform;
    RecordingCanvas canvas;
    MainWindow w{platform, canvas};

    // Runs the window's load as the program does at start.
    void start();
};

} // namespace velkaro::testing
