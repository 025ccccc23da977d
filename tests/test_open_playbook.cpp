/*
 * Checks how the user changes from one playbook to another through the file-open dialog. A test
 * writes its playbooks to the working folder, starts the window, queues the user's turns in the
 * dialog and then clicks the open button, which runs those turns in order. Afterwards it compares
 * the window's names and lists with the files on disk. Leaving a playbook with several plays
 * compacts it, and the backup plays.bak serves as the sign that this happened. The tests also
 * cover names and files that cannot be opened, and unsaved changes in the playbook being left.
 */
#include "window_fixture.h"

#include "app/startup.h"
#include "dialogs/file_open_dialog.h"
#include "platform/file_system.h"
#include "storage/compaction.h"

#include <algorithm>
#include <filesystem>
#include <functional>

namespace velkaro::testing {
namespace {

// With a single play there is nothing to regroup, so leaving this playbook must not rewrite it or
// make a backup.
const std::vector<std::string> OnePlay = {
    "Team Plays",
    "-1:0:7|1| 1| 0|Box Set| 5| 0|",
    "0:0:7|1|0|Box Set|Start|1530|2580|",
};

// Its title, play name and play number differ from those of OnePlay, so the checks can tell which
// playbook the window shows.
const std::vector<std::string> Formations = {
    "Formations",
    "-1:0:1|1| 0| 0|Box| 5| 0|",
    "0:0:1|1|0|Box|Set|100|100|",
};

class OpenPlaybookTest : public WindowTest {
protected:
    // Writes the playbook to change to, but does not start the window: each test has to write its
    // own plays.sit before that.
    void SetUp() override
    {
        here = currentFolder();
        writeLines("forms.sit", Formations);
    }

    // The user's next turn in the file-open dialog.
    void inDialog(std::function<void(FileOpenDialog&)> user)
    {
        // Queues the turn and returns at once, so it must be called before the click that brings
        // up the dialog. The cast is to a reference and throws if a different form comes up.
        platform.modalActions.push_back([user](Form& form) { user(dynamic_cast<FileOpenDialog&>(form)); });
    }

    // The name may include a folder relative to the one the dialog shows, as in "team/zone.sit".
    static void choose(FileOpenDialog& d, const std::string& name)
    {
        d.fileNameBox.setText(name);
        d.openFileButton.click();
    }

    // The line of the first step of play 7.
    static std::string firstStepLine(const std::string& path)
    {
        // Searches by key and not by position, because compacting may move the line within the
        // file.
        for (const std::string& line : readLines(path))
            if (line.starts_with("0:0:7|"))
                return line;
        return {};
    }

    std::string here;
};

TEST_F(OpenPlaybookTest, OpensTheChosenPlaybookAndCompactsOnlyAPlaybookWithSeveralPlays)
{
    const struct {
        const char* name;
        std::vector<std::string> lines;
        bool compacted;
    } cases[] = {
        {"two plays", TwoPlays, true},
        {"one play", OnePlay, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a platform and window of its own, so that no folder, playbook or
        // message carries over from the case before.
        HeadlessPlatform user;
        RecordingCanvas court;
        WiredWindow window(user, court);
        // A backup left by the previous case would look like a compaction in this one.
        std::filesystem::remove("plays.bak");
        writeLines("plays.sit", c.lines);
        startUp(window);

        user.modalActions.push_back([&](Form& form) {
            auto& d = dynamic_cast<FileOpenDialog&>(form);
            // These checks run while the dialog is up, which is the only time its contents and the
            // window's prompt can be seen.
            EXPECT_EQ(window.statusLine.Caption, "Select a play file to view/edit in the play Editor");
            EXPECT_EQ(d.Caption, "Open a Play File");
            EXPECT_EQ(d.filePattern(), "*.SIT");
            EXPECT_EQ(d.fileFolder(), here);
            // The pattern is in capitals and the files are in small letters, so matching must
            // ignore case. The list is sorted, which makes index 0 forms.sit.
            EXPECT_EQ(d.fileList.items(), (std::vector<std::string>{"forms.sit", "plays.sit"}));
            d.fileList.setListIndex(0);
            d.fileList.dblClick();
        });
        window.openPlaybookButton.click();

        // The folder is kept with a trailing slash and the base is the full path without its
        // extension: forms.sit in the working folder gives here + "/forms".
        EXPECT_EQ(window.model.playbookDir, here + "/");
        EXPECT_EQ(window.playbookBase, here + "/forms");
        EXPECT_EQ(window.Caption, "Current Playbook File: " + here + "/forms.sit");
        EXPECT_EQ(window.category(), "Formations");
        EXPECT_EQ(window.playbookTitle(), "Formations");
        EXPECT_EQ(window.playBox.items(), std::vector<std::string>{"Box"});
        EXPECT_EQ(window.playBox.listIndex(), 0);
        EXPECT_EQ(std::filesystem::exists("plays.bak"), c.compacted);
        if (!c.compacted) {
            EXPECT_EQ(readLines("plays.sit"), c.lines);
        }
        // Only the playbook being left may be rewritten; opening one leaves its bytes to the
        // user's later saves.
        EXPECT_EQ(readLines("forms.sit"), Formations);
        EXPECT_TRUE(user.messages.empty());
        expectScriptUsed(user);
    }
}

TEST_F(OpenPlaybookTest, ACancelledDialogChangesNothing)
{
    writeLines("plays.sit", TwoPlays);
    start();
    inDialog([](FileOpenDialog& d) { d.cancelOpenButton.click(); });
    w.openPlaybookButton.click();

    EXPECT_EQ(w.model.playbookDir, "");
    EXPECT_EQ(w.playbookBase, "plays");
    EXPECT_EQ(w.Caption, "Current Playbook File: plays.sit");
    EXPECT_EQ(w.playBox.listCount(), 2);
    // plays.sit has two plays and would be compacted on leaving, but a cancelled dialog does not
    // count as leaving.
    EXPECT_FALSE(std::filesystem::exists("plays.bak"));
}

TEST_F(OpenPlaybookTest, TheNextRequestStartsInTheFolderChosenLast)
{
    std::filesystem::create_directory("team");
    writeLines("team/zone.sit", OnePlay);
    writeLines("plays.sit", OnePlay);
    start();
    inDialog([](FileOpenDialog& d) { choose(d, "team/zone.sit"); });
    w.openPlaybookButton.click();
    EXPECT_EQ(w.playbookBase, here + "/team/zone");

    inDialog([&](FileOpenDialog& d) {
        // The model holds the folder as here + "/team/", while the dialog shows it without the
        // slash at the end.
        EXPECT_EQ(d.fileFolder(), here + "/team");
        d.cancelOpenButton.click();
    });
    w.openPlaybookButton.click();
    EXPECT_EQ(w.model.playbookDir, here + "/team/");
}

// A name typed into the play box and saved is the play's name from then on: the lists
// show it, and the regrouping on leaving writes it on every line of the play.
TEST_F(OpenPlaybookTest, ANameSavedFromThePlayBoxSurvivesTheRegrouping)
{
    writeLines("plays.sit", TwoPlays);
    start();
    // Typing alone changes the play box; it is the save that follows which makes the name stick in
    // both lists.
    typePlayName("Box Out");
    w.mnuSaveStep.choose();
    EXPECT_EQ(w.playBox.items(), (std::vector<std::string>{"Box Out", "Horns"}));
    EXPECT_EQ(w.playList.items(), (std::vector<std::string>{"Box Out", "Horns"}));

    inDialog([](FileOpenDialog& d) { choose(d, "forms.sit"); });
    w.openPlaybookButton.click();

    std::vector<std::string> names;
    // Collects one item for each line of play 7. If writing "Box Out" into a line changes nothing,
    // it already had that name; otherwise the whole line is collected, so a failure shows which
    // one was missed. Three are expected, the header among them.
    for (const std::string& line : readLines("plays.sit"))
        if (line.find(":0:7|") != std::string::npos)
            names.push_back(withPlayName(line, "Box Out") == line ? "Box Out" : line);
    EXPECT_EQ(names, (std::vector<std::string>(3, "Box Out")));
}

// A name without "." names no playbook: the open fails and the dialog comes up again.
TEST_F(OpenPlaybookTest, ANameWithoutADotFailsToOpenAndAsksAgain)
{
    writeLines("plays.sit", TwoPlays);
    writeLines("README", {"not a playbook"});
    start();

    inDialog([](FileOpenDialog& d) { choose(d, "README"); });
    inDialog([&](FileOpenDialog& d) {
        // README has no dot, so no base name is taken from it and only the folder part remains
        // while the dialog asks again.
        EXPECT_EQ(w.playbookBase, here + "/");
        d.cancelOpenButton.click();
    });
    w.openPlaybookButton.click();

    // Cancelled: the window still holds the playbook it had, compacted when it was left.
    EXPECT_EQ(w.playbookBase, "plays");
    EXPECT_EQ(w.Caption, "Current Playbook File: plays.sit");
    EXPECT_EQ(w.playBox.listCount(), 2);
    // Suspended events would leave the lists dead after the failed attempt; selecting the second
    // play below shows that loading from the list works again.
    EXPECT_FALSE(w.listEventsSuspended);
    EXPECT_TRUE(std::filesystem::exists("plays.bak"));
    w.playBox.setListIndex(1);
    EXPECT_EQ(w.loadedPlayEntry, 1);
    EXPECT_TRUE(platform.messages.empty());

    // Chosen properly the second time: the new playbook opens, the failed name is not compacted.
    std::filesystem::remove("plays.bak");
    inDialog([](FileOpenDialog& d) { choose(d, "README"); });
    inDialog([](FileOpenDialog& d) { choose(d, "forms.sit"); });
    w.openPlaybookButton.click();
    EXPECT_EQ(w.playbookBase, here + "/forms");
    EXPECT_EQ(w.Caption, "Current Playbook File: " + here + "/forms.sit");
    EXPECT_EQ(w.playBox.items(), std::vector<std::string>{"Box"});
    EXPECT_TRUE(std::filesystem::exists("plays.bak"));
    // The failed name left the base at here + "/", and adding ".idb" to that gives this path. No
    // such file means the failed name was not worked on as if it were a playbook.
    EXPECT_FALSE(std::filesystem::exists(here + "/.idb"));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(OpenPlaybookTest, AFileThatIsNotAPlaybookIsLeftAsItIs)
{
    writeLines("plays.sit", TwoPlays);
    start();
    // The zero byte is appended as a character, since inside a literal it would end the text when
    // converted to a string.
    std::string nul = "PNG";
    nul += '\0';
    // The refused files must come first. They expect the caption "plays.sit" without a folder, and
    // after a playbook case the window has reopened that file through the dialog, which puts the
    // full path in the caption. A "|" in a later line does not make a file a playbook, as the
    // picture shows, while a lone title line is enough.
    const struct {
        std::string name;
        std::vector<std::string> lines;
        bool playbook;
    } cases[] = {
        {"picture.sit", {"\x89" + nul + "\x1a", "IHDR|data"}, false},
        {"table.sit", {"name,x,y", "Horns,1,2", "Flex,3,4"}, false},
        {"titled.sit", {"New Book"}, true},
        {"started.sit", {"New Book", "|"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeLines(c.name, c.lines);
        const std::string bytes = fileBytes(c.name);
        platform.messages.clear();
        inDialog([&](FileOpenDialog& d) { choose(d, c.name); });
        // A refused file brings the dialog up again, so a second turn is needed to close it.
        if (!c.playbook)
            inDialog([](FileOpenDialog& d) { d.cancelOpenButton.click(); });
        w.openPlaybookButton.click();
        if (c.playbook) {
            EXPECT_EQ(w.Caption, "Current Playbook File: " + here + "/" + c.name);
            // Back to the first playbook for the next case.
            inDialog([](FileOpenDialog& d) { choose(d, "plays.sit"); });
            w.openPlaybookButton.click();
            continue;
        }
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text, c.name + " is not a playbook");
        EXPECT_EQ(w.Caption, "Current Playbook File: plays.sit");
        EXPECT_EQ(w.playBox.listCount(), 2);
        // Refusing a file includes not compacting, completing or otherwise rewriting it.
        EXPECT_EQ(fileBytes(c.name), bytes);
    }
}

TEST_F(OpenPlaybookTest, ALineThatCannotBeReadMidwayLeavesThePlaybookOpenWithoutPlays)
{
    writeLines("plays.sit", TwoPlays);
    // The last header's play number has more digits than a 64-bit integer can hold, so reading
    // fails after the title and one whole play have been read.
    writeLines("broken.sit", {"Broken Book", "-1:0:7|1| 1| 0|Box Set| 5| 0|", "0:0:7|1|0|Box Set|Start|1530|2580|",
                              "-1:0:99999999999999999999999|1| 0| 0|Huge| 5| 0|"});
    start();
    const std::string bytes = fileBytes("broken.sit");

    // One turn in the dialog only: the failed read does not bring it back.
    inDialog([](FileOpenDialog& d) { choose(d, "broken.sit"); });
    w.openPlaybookButton.click();

    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Press <New> to add plays to this playbook file");
    EXPECT_EQ(w.Caption, "Current Playbook File: " + here + "/broken.sit");
    EXPECT_EQ(w.playbookBase, here + "/broken");
    EXPECT_EQ(w.playbookTitle(), "Broken Book");
    // Play 7 was read without trouble before the bad line, yet it is not listed: a failed read
    // gives no plays at all, not the part that came first. The title read on the way is kept.
    EXPECT_EQ(w.playBox.listCount(), 0);
    EXPECT_EQ(w.playBox.Caption, NoPlaysText);
    EXPECT_EQ(w.playList.listCount(), 0);
    EXPECT_EQ(w.stepList.items(), std::vector<std::string>{"1"});
    EXPECT_EQ(w.loadedPlayEntry, 0);
    EXPECT_EQ(w.loadedStepEntry, 1);
    // The failure comes while the lists are being filled, and must not leave their events switched
    // off.
    EXPECT_FALSE(w.listEventsSuspended);
    EXPECT_EQ(fileBytes("broken.sit"), bytes);
}

// Leaving a playbook with an unsaved step asks first; the step never reaches the next playbook.
TEST_F(OpenPlaybookTest, AnUnsavedStepIsSavedIntoThePlaybookBeingLeftOrDropped)
{
    // "No" gives up the changes only once another playbook is opened. If the dialog is then
    // cancelled, the step is still shown as changed and the button still says SAVE. For "Cancel"
    // the pickFile value plays no part, as no dialog is shown.
    const struct {
        const char* name;
        MessageResult answer;
        bool pickFile;
        bool stepSaved;
        const char* base;  // the open playbook afterwards, in the working folder
        const char* editMode;
    } cases[] = {
        {"Yes", MessageResult::Yes, true, true, "forms", "EDIT"},
        {"No", MessageResult::No, true, false, "forms", "EDIT"},
        {"No, then the dialog cancelled", MessageResult::No, false, false, "plays", "SAVE"},
        {"Cancel", MessageResult::Cancel, true, false, "plays", "SAVE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessPlatform user;
        RecordingCanvas court;
        WiredWindow window(user, court);
        writeLines("plays.sit", TwoPlays);
        startUp(window);
        // Read after startup and before the change, as the line to compare with once the window
        // has moved on.
        const std::string savedStep = firstStepLine("plays.sit");

        window.tokens[1].Left += 600;  // a dragged player
        // The token is moved by setting its coordinate, not by a drag, so the change is marked by
        // hand; the question about saving depends on it.
        window.setStepChanged(true);
        user.answer(c.answer);
        // Cancel keeps the dialog from coming up: showing it without a script fails.
        if (c.answer != MessageResult::Cancel) {
            user.modalActions.push_back([&](Form& form) {
                auto& d = dynamic_cast<FileOpenDialog&>(form);
                c.pickFile ? choose(d, "forms.sit") : d.cancelOpenButton.click();
            });
        }
        window.openPlaybookButton.click();
        expectScriptUsed(user);

        ASSERT_EQ(user.messages.size(), 1u);
        EXPECT_EQ(user.messages[0].text, "Do you want to save changes to the current play?");
        EXPECT_EQ(user.messages[0].buttons, MessageButtons::YesNoCancel);
        // Leaving may also compact plays.sit, so the check looks at the step's own line and not at
        // the whole file: it must differ after "Yes" and be the same after the other answers.
        EXPECT_EQ(firstStepLine("plays.sit") != savedStep, c.stepSaved);
        EXPECT_EQ(readLines("forms.sit"), Formations);
        // A playbook opened through the dialog has its full path as base, while the one from
        // startup keeps the bare "plays". The std::string makes this a comparison of text and not
        // of pointers.
        const std::string expectedBase = c.base == std::string("plays") ? "plays" : here + "/" + c.base;
        EXPECT_EQ(window.playbookBase, expectedBase);
        EXPECT_EQ(window.editSaveButton.Caption, c.editMode);
    }
}

} // namespace
} // namespace velkaro::testing
