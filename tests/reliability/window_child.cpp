// A window without a screen that starts in a folder as the program does (so it opens
// "plays.sit" there) and then compacts the playbook as leaving it does, answering the
// Yes/No boxes from the command line. Run as a child process by the reliability tests,
// which inject faults into its system calls.
//
//   velkaro_window_child FOLDER ANSWERS
//
// ANSWERS holds one letter per Yes/No box, Y or N; boxes beyond them are answered No.
// Every box shown is printed on standard error as "box [TITLE] TEXT"; the status line at
// the end on standard output. Just before the compaction it looks for a file named
// "velkaro-compaction-begins", so that a trace shows where the compaction's calls begin.

#include "app/wired_window.h"
#include "app/startup.h"
#include "dialogs/open_playbook.h"

#include <exception>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

const char* const CompactionMarker = "velkaro-compaction-begins";

} // namespace

int main(int argc, char* argv[])
{
    using namespace velkaro;
    if (argc != 3 || chdir(argv[1]) != 0) {
        std::cerr << "usage: velkaro_window_child FOLDER ANSWERS\n";
        return 2;
    }
    std::string answers = argv[2];
    try {
        HeadlessPlatform platform;
        platform.onMessage = [&](const ShownMessage& box) {
            std::cerr << "box [" << box.title << "] " << box.text << std::endl;
            if (box.buttons == MessageButtons::YesNo && !answers.empty()) {
                platform.answer(answers.front() == 'Y' ? MessageResult::Yes : MessageResult::No);
                answers.erase(0, 1);
            }
        };
        RecordingCanvas court;
        WiredWindow w{platform, court};
        startUp(w);
        // Marks where the compaction begins in a trace of this program.
        access(CompactionMarker, F_OK);
        closePlaybookFile(w);
        std::cout << w.statusLine.Caption << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "failed: " << e.what() << std::endl;
        return 2;
    }
    return 0;
}
