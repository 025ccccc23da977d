#pragma once

// A main window driven headless in a fresh temporary working folder: a scripted
// user answers message boxes, the court draws onto a recording canvas.

#include "app/wired_window.h"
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

// Two plays, Box Set's second step written after Horns' header.
inline const std::vector<std::string> TwoPlays = {
    "Team Plays",
    "-1:0:7|2| 1| 0|Box Set| 5| 0|",
    "0:0:7|1|0|Box Set|Start|1530|2580|",
    "-1:0:3|1| 1| 0|Horns| 5| 0|",
    "1:0:7|2|0|Box Set|Screen away|1600|2600|",
    "0:0:3|1|0|Horns|Entry|1000|1000|",
};

// Writes the lines with CR LF ends.
void writeLines(const std::string& path, const std::vector<std::string>& lines);
// Splits a file into lines at CR LF.
std::vector<std::string> readLines(const std::string& path);

// Fails the test when a scripted modal action or message box answer was never used:
// the window the script was written for never came up.
void expectScriptUsed(const HeadlessPlatform& platform);

class WindowTest : public ::testing::Test {
protected:
    TempFolder folder;
    HeadlessPlatform platform;
    RecordingCanvas canvas;
    WiredWindow w{platform, canvas};

    // Runs the window's load as the program does at start.
    void start();
    // Types a play name into the play box, as the coach does.
    void typePlayName(const std::string& name);
    void TearDown() override { expectScriptUsed(platform); }
};

} // namespace velkaro::testing
