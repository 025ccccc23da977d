/*
 * Runs the main window through opening a playbook, leaving the program and closing the playbook
 * file, using real files in the working directory and a platform that records messages and gives
 * prepared answers. Files are written before start(), which reads them, and answers are set before
 * the action that asks. Closing the playbook may regroup its lines by play, and several tests
 * check when that happens, when it is refused, and that the old content survives a failure. The
 * last test needs no window and checks how system error numbers become message texts.
 */
#include "window_fixture.h"

#include "app/startup.h"
#include "platform/text_file.h"
#include "dialogs/open_playbook.h"
#include "storage/write_error.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

namespace velkaro::testing {
namespace {

using StartupTest = WindowTest;

TEST_F(StartupTest, WithoutAutoLoadOpensPlaysAndListsThePlays)
{
    // No AutoLoad file is written, so the name "plays" has to come from the program itself.
    writeLines("plays.sit", TwoPlays);
    start();

    EXPECT_EQ(w.playbookBase, "plays");
    EXPECT_EQ(w.Caption, "Current Playbook File: plays.sit");
    EXPECT_EQ(w.playbookTitle(), "Team Plays");
    EXPECT_EQ(w.category(), "Playbook");
    ASSERT_EQ(w.playBox.listCount(), 2);
    EXPECT_EQ(w.playBox.item(0), "Box Set");
    // The item data holds the play number of the file's lines, not the list position: 7 for "Box
    // Set" at position 0 and 3 for "Horns" at position 1.
    EXPECT_EQ(w.playBox.itemData(0), 7);
    EXPECT_EQ(w.playBox.itemData(1), 3);
    EXPECT_EQ(w.playList.items(), (std::vector<std::string>{"Box Set", "Horns"}));
    EXPECT_EQ(w.playBox.listIndex(), 0);
    EXPECT_TRUE(w.exitButton.Visible);
    EXPECT_EQ(w.playersBox.listCount(), 6);
    EXPECT_EQ(w.conesBox.listCount(), 11);
    EXPECT_DOUBLE_EQ(w.model.homePlaces[0].left, 1530);
    EXPECT_DOUBLE_EQ(w.model.homePlaces[20].top, 4650);
    EXPECT_DOUBLE_EQ(w.model.benchHome.top, 4350);
    EXPECT_EQ(w.selectedToken, 1);
    EXPECT_TRUE(w.tokens[0].Visible);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(StartupTest, CategoryFollowsTheEndOfTheName)
{
    // The match is case sensitive and tolerates one more letter: "mydefenser" still counts as
    // Defenses, while "Defense" falls back to Playbook.
    const struct {
        const char* base;
        const char* category;
        const char* message;
    } cases[] = {
        {"defense", "Defenses", "Press <New> to add Defenses to this playbook file"},
        {"mydefenser", "Defenses", "Press <New> to add Defenses to this playbook file"},
        {"Defense", "Playbook", "Press <New> to add plays to this playbook file"},
        {"forms", "Formations", "Press <New> to add Formations to this playbook file"},
        {"drills", "Drills", "Press <New> to add Drills to this playbook file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        // A platform, canvas and window of its own for each case, since messageTexts() is compared
        // as a whole and messages of an earlier case would spoil it.
        HeadlessPlatform user;
        RecordingCanvas court;
        WiredWindow window(user, court);
        // AutoLoad names the playbook without its extension; the file opened is that name with
        // ".sit" added.
        writeLines("AutoLoad", {c.base});
        // A title without any play line gives an empty playbook, which brings up the message and
        // the placeholder caption.
        writeLines(std::string(c.base) + ".sit", {"Only a title"});
        startUp(window);
        EXPECT_EQ(window.category(), c.category);
        EXPECT_EQ(user.messageTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(window.playBox.Caption, "Click <NEW> to create");
        EXPECT_EQ(window.stepList.items(), std::vector<std::string>{"1"});
        EXPECT_EQ(window.editSaveButton.Caption, "EDIT");
    }
}

TEST_F(StartupTest, AnUnterminatedPlayNameIsShownAndListed)
{
    // The separator after the name is missing, so the name runs to the end of the line.
    writeLines("plays.sit", {"Title", "-1:0:1|1| 1| 0|Half Name"});
    start();
    EXPECT_EQ(platform.messageTexts(), std::vector<std::string>{"Half Name"});
    EXPECT_EQ(w.playBox.item(0), "Half Name");
}

TEST_F(StartupTest, ExitWritesAutoLoadAndEnds)
{
    writeLines("AutoLoad", {"team"});
    writeLines("team.sit", TwoPlays);
    start();
    w.exitButton.click();
    // Compared as bytes, so the line ending counts as well: CR and LF after the name.
    EXPECT_EQ(fileBytes("AutoLoad"), "team\r\n");
    EXPECT_TRUE(w.unloaded);
    EXPECT_TRUE(platform.quitRequested);
}

// A link planted at "AutoLoad" is replaced by the file, not written through.
TEST_F(StartupTest, ExitReplacesALinkAtAutoLoadInsteadOfWritingThroughIt)
{
    writeLines("plays.sit", TwoPlays);
    start();
    writeLines("victim", {"keep me"});
    // Made only after start(), so that startup does not find an AutoLoad and opens "plays".
    std::filesystem::create_symlink("victim", "AutoLoad");
    w.exitButton.click();
    EXPECT_EQ(readLines("victim"), std::vector<std::string>{"keep me"});
    EXPECT_FALSE(std::filesystem::is_symlink("AutoLoad"));
    EXPECT_EQ(fileBytes("AutoLoad"), "plays\r\n");
    // Looks for names that begin with "AutoLoad." including the dot, so the finished file itself
    // does not match but a work file named after it would.
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_FALSE(entry.path().filename().string().starts_with("AutoLoad.")) << "work file left";
}

TEST_F(StartupTest, ExitWithAnUnsavedStepAsksFirst)
{
    writeLines("plays.sit", TwoPlays);
    start();

    w.setStepChanged(true);
    // Cancel must stop the whole exit: the window stays loaded and AutoLoad is not written yet.
    platform.answer(MessageResult::Cancel);
    w.onCloseRequest();
    EXPECT_FALSE(w.unloaded);
    EXPECT_FALSE(std::filesystem::exists("AutoLoad"));
    EXPECT_EQ(platform.messages.back().text, "Save changes to the current play?");
    EXPECT_EQ(platform.messages.back().buttons, MessageButtons::YesNoCancel);

    // The window is still open after Cancel, so it can be closed a second time, now by the button.
    // No drops the change, and plays.sit must keep its lines.
    platform.answer(MessageResult::No);
    w.exitButton.click();
    EXPECT_TRUE(w.unloaded);
    EXPECT_EQ(fileBytes("AutoLoad"), "plays\r\n");
    EXPECT_EQ(readLines("plays.sit"), TwoPlays);
}

TEST_F(StartupTest, ExitAnsweredYesSavesTheStepAndEnds)
{
    writeLines("plays.sit", TwoPlays);
    start();

    // Editing the notes is enough to mark the step as changed; no setStepChanged() call is needed
    // here.
    w.notesBox.setText("Start high");
    platform.answer(MessageResult::Yes);
    w.exitButton.click();
    EXPECT_TRUE(w.unloaded);
    EXPECT_TRUE(platform.quitRequested);
    const std::vector<std::string> lines = readLines("plays.sit");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("0:0:7|1|0|Box Set|Start high|"); }));
}

TEST_F(StartupTest, CompactionRegroupsInListOrderAndKeepsABackup)
{
    writeLines("plays.sit", TwoPlays);
    start();
    closePlaybookFile(w);

    // Plays follow the order of the window's list, not their numbers, so 7 comes before 3. Within
    // a play the header comes first and then the steps by index: -1, 0, 1.
    EXPECT_EQ(readLines("plays.sit"), (std::vector<std::string>{
                                          "Team Plays",
                                          "-1:0:7|2| 1| 0|Box Set| 5| 0|",
                                          "0:0:7|1|0|Box Set|Start|1530|2580|",
                                          "1:0:7|2|0|Box Set|Screen away|1600|2600|",
                                          "-1:0:3|1| 1| 0|Horns| 5| 0|",
                                          "0:0:3|1|0|Horns|Entry|1000|1000|",
                                      }));
    EXPECT_EQ(readLines("plays.bak"), TwoPlays);
    EXPECT_EQ(w.statusLine.Caption, "Playbook file saved");
    EXPECT_EQ(w.Pointer, MousePointer::Default);
}

TEST_F(StartupTest, APlaybookWithOnePlayIsNotRewritten)
{
    // The step line stands before its header. Regrouping would swap the two, so finding the step
    // still at index 1 shows that the file was left alone.
    writeLines("plays.sit", {"T", "0:0:1|1|0|A||1|1|", "-1:0:1|1| 1| 0|A| 5| 0|"});
    start();
    closePlaybookFile(w);
    EXPECT_FALSE(std::filesystem::exists("plays.bak"));
    EXPECT_EQ(readLines("plays.sit")[1], "0:0:1|1|0|A||1|1|");
}

TEST_F(StartupTest, AFailedCompactionAsksToRetryOrAborts)
{
    writeLines("plays.sit", TwoPlays);
    start();
    const std::string before = fileBytes("plays.sit");

    // The work file's name is taken by a folder: the first attempt fails.
    std::filesystem::create_directory("plays.idb");
    // Clears the obstacle while the message is being shown, so the retry asked for with Yes
    // succeeds. A single recorded message then proves that it took just one retry.
    platform.onMessage = [](const ShownMessage&) { std::filesystem::remove("plays.idb"); };
    platform.answer(MessageResult::Yes);
    closePlaybookFile(w);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, "Write Error");
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_TRUE(platform.messages[0].text.starts_with("An error occured number "));
    EXPECT_EQ(w.statusLine.Caption, "Playbook file saved");

    // The first half ended with a regrouped file. The original lines are written back and reopened
    // so that the last comparison with the earlier bytes holds.
    writeLines("plays.sit", TwoPlays);
    openPlaybookFile(w);
    std::filesystem::create_directory("plays.idb");
    // Without the callback the folder stays in place, so the save cannot succeed and No has to end
    // it.
    platform.onMessage = nullptr;
    platform.answer(MessageResult::No);
    closePlaybookFile(w);
    EXPECT_EQ(w.statusLine.Caption, "Playbook File Save Aborted");
    EXPECT_EQ(fileBytes("plays.sit"), before);
}

TEST_F(StartupTest, APlaybookChangedOutsideIsNotRegrouped)
{
    writeLines("plays.sit", TwoPlays);
    start();
    // Another writer adds a play the window's list does not know.
    std::vector<std::string> lines = TwoPlays;
    // Play 9 is in the file but not in the window's list. Regrouping goes by that list, so going
    // ahead would lose the play.
    lines.push_back("-1:0:9|1| 0| 0|Added| 5| 0|");
    lines.push_back("0:0:9|1|0|Added|new|10|20|");
    writeLines("plays.sit", lines);
    const std::string changed = fileBytes("plays.sit");

    closePlaybookFile(w);
    EXPECT_EQ(fileBytes("plays.sit"), changed);
    EXPECT_FALSE(std::filesystem::exists("plays.bak"));
    EXPECT_EQ(w.statusLine.Caption, "Playbook not regrouped: it was changed by another program");
    EXPECT_TRUE(platform.messages.empty());
}

// A full disk, simulated by a file-size limit in a child process.
TEST_F(StartupTest, ADiskFullCompactionShowsTheDiskFullMessage)
{
    writeLines("plays.sit", TwoPlays);
    start();
    const std::string before = fileBytes("plays.sit");

    // The child has its own copy of the window and the messages, so its verdict comes back only as
    // the exit code, 0 for the expected message. The files are shared, which is why the parent can
    // check plays.sit afterwards.
    const int status = exitCodeWithFileSizeLimit(8, [&] {
        closePlaybookFile(w);
        const bool ok = platform.messages.size() == 1 &&
                        platform.messages[0].text ==
                            "Error:  The disk is full.  Empty your Recycle bin or clear some available space and "
                            "then press <Yes> to try to save again or <No> to abort save.  You will loose your last "
                            "edits if you press no.";
        return ok ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fileBytes("plays.sit"), before);
}

// Whatever the system reports, the user reads a message of its kind: disk full, write
// protected, not ready, or the general one with the number.
TEST(WriteErrors, EveryErrorOfTheSystemReachesTheUserWithAMessage)
{
    // EHWPOISON is a Linux error name, so this test builds only where the system headers define
    // it.
    for (int err = 1; err <= EHWPOISON; ++err) {
        // Two steps: the system's errno becomes the program's own error number, and that number
        // selects the text. Numbers other than 61, 70 and 71 must appear in the general message.
        const int number = errorNumberFromErrno(err);
        const std::string text = writeErrorText(number);
        SCOPED_TRACE("errno " + std::to_string(err) + ": " + text);
        EXPECT_GT(number, 0);
        if (number == 61)
            EXPECT_TRUE(text.starts_with("Error:  The disk is full."));
        else if (number == 70)
            EXPECT_TRUE(text.starts_with("Error:  Make sure the disk is ready and not write protected."));
        else if (number == 71)
            EXPECT_TRUE(text.starts_with("Error:  Make sure the disk is in the drive."));
        else
            EXPECT_TRUE(text.starts_with("An error occured number " + std::to_string(number) + " saving playbook file."));
    }
}

} // namespace
} // namespace velkaro::testing
