#pragma once

// The main window without a screen: prepared as start-up leaves it, at a chosen court
// scale, so that the tool loads, saves and draws steps through the window's own
// handlers. Message boxes are answered as a user who presses the default button.

#include "app/wired_window.h"
#include "platform/canvas.h"
#include "platform/platform.h"

#include <string>
#include <vector>

namespace velkaro {

class BookWindow {
public:
    // The court panel is the reference court times `scale`.
    explicit BookWindow(double scale);

    HeadlessPlatform platform;
    RecordingCanvas court;
    WiredWindow w{platform, court};

    // Opens the playbook as the window does: playbookBase, then openPlaybookFile. A name
    // that is not a playbook's, or a file that cannot be read, is a BookError first.
    void openPlaybook(const std::string& sitPath);
    // Selects the first play-list entry with this number, as a click on it does.
    void selectPlay(long number);
    // Selects step `step` (from 1) in the step list, as a click on it does.
    void selectStep(long step);

    // Runs the step save as the EDIT/SAVE button does, with Auto Update on or off, and
    // returns the texts of the message boxes it showed, joined by "; " (UTF-8). Throws
    // BookError when the step stays unsaved.
    std::string saveShownStep(bool autoUpdate);

    // The texts of the message boxes shown from message number `from` on.
    std::vector<std::string> messagesFrom(size_t from) const;
};

} // namespace velkaro
