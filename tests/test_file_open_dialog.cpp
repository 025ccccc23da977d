/*
 * Drives the file-open dialog the way a user would and checks what it shows and what it hands
 * back. The tests give request() a callback, which is queued as a modal action before
 * showFileOpenDialog runs; the callback works the controls and must end the dialog so the call can
 * return. The fixture's fileName and pathName carry the request in and the answer out, so a test
 * sets them before request() and compares them, together with `cancel`, afterwards. Expected
 * folders are built from `here`, the working folder read in SetUp, because its place is not fixed.
 */
#include "window_fixture.h"

#include "dialogs/file_open_dialog.h"
#include "platform/file_system.h"

#include <filesystem>
#include <functional>

namespace velkaro::testing {
namespace {

// A working folder with playbooks in several letter cases, another file and two
// sub-folders, the dialog shown for one request with the user's actions scripted.
class FileOpenDialogTest : public WindowTest {
protected:
    // The lists expected in the tests come from these names: *.sit shows two files, *.* adds
    // notes.txt, and zone.sit appears only once the dialog has moved into team. Adding or renaming
    // an entry here changes those lists and the folder list's count of two sub-folders.
    void SetUp() override
    {
        here = currentFolder();
        writeLines("plays.sit", {"Plays"});
        writeLines("Forms.SIT", {"Forms"});
        writeLines("notes.txt", {"Notes"});
        std::filesystem::create_directory("team");
        writeLines("team/zone.sit", {"Zone"});
        std::filesystem::create_directory("Archive");
    }

    // Runs showFileOpenDialog; `user` acts inside the dialog and must end it.
    void request(std::function<void(FileOpenDialog&)> user)
    {
        // The action has to be queued before the dialog is shown, since the modal call does not
        // return until the dialog has ended. The cast is to a reference, so a form of another type
        // throws std::bad_cast instead of passing a null pointer on. `user` is captured by value,
        // so the queued action holds its own copy.
        platform.modalActions.push_back([user](Form& form) { user(dynamic_cast<FileOpenDialog&>(form)); });
        // The function returns true for a choice; `cancel` holds the opposite, true when the
        // dialog ended without one.
        cancel = !showFileOpenDialog(w, fileName, pathName, defaultExt, title, colours::white);
    }

    // The dialog ended without a choice: the name and folder passed in come back as they were.
    void expectNothingChosen(const std::string& name = "", const std::string& path = "")
    {
        // The default arguments are the empty strings the fixture starts with; a test that presets
        // a name or folder has to pass them or compare them itself.
        EXPECT_TRUE(cancel);
        EXPECT_EQ(fileName, name);
        EXPECT_EQ(pathName, path);
    }

    // The text may be a file name, a path or a pattern. Only an accepted file ends the dialog, so
    // a caller that types a pattern or a wrong name still has to close it.
    static void typeAndOk(FileOpenDialog& d, const std::string& text)
    {
        d.fileNameBox.setText(text);
        d.openFileButton.click();
    }

    // Has no trailing slash, so sub-folders are written as here + "/team".
    std::string here;
    // These are the dialog's arguments and, for the name and folder, also its results. A second
    // request() in the same test starts from what the first one left unless they are reset.
    std::string fileName, pathName, defaultExt = "*.sit", title = "Open a Play File";
    bool cancel = false;
};

TEST_F(FileOpenDialogTest, LoadsCentredOverTheMainWindowWithTheRequestApplied)
{
    w.Left = 300;
    w.Top = 600;
    request([&](FileOpenDialog& d) {
        EXPECT_TRUE(d.Borderless);
        EXPECT_DOUBLE_EQ(d.Width, 6420);
        EXPECT_DOUBLE_EQ(d.Height, 5685);
        // With the main window at 300, 600 the centre falls at 6817.5, 5175; taking off half the
        // dialog gives Left 3607.5 and Top 2332.5.
        EXPECT_DOUBLE_EQ(d.Left, 300 + 13035 / 2.0 - 6420 / 2.0);
        EXPECT_DOUBLE_EQ(d.Top, 600 + 9150 / 2.0 - 5685 / 2.0);
        EXPECT_EQ(d.Caption, "Open a Play File");
        // The request said "*.sit"; the dialog turns the pattern to upper case, yet the list still
        // holds names in other letter cases.
        EXPECT_EQ(d.filePattern(), "*.SIT");
        EXPECT_EQ(d.fileNameBox.text(), "*.SIT");
        EXPECT_EQ(d.fileFolder(), here);
        EXPECT_EQ(d.folderPathLabel.Caption, here);
        EXPECT_EQ(d.fileList.items(), (std::vector<std::string>{"Forms.SIT", "plays.sit"}));
        EXPECT_EQ(d.selectedDrive(), "/");
        EXPECT_TRUE(d.dialogPanel.Visible);
        EXPECT_EQ(d.defaultButton, &d.openFileButton);
        EXPECT_EQ(d.cancelButton, &d.cancelOpenButton);
        EXPECT_EQ(d.cancelOpenButton.BackColor, colours::white);
        EXPECT_EQ(d.statusLine.Caption, "Select an existing file to open");
        EXPECT_TRUE(d.fileTypeList.items().empty());
        d.cancelOpenButton.click();
    });
    expectNothingChosen();
}

TEST_F(FileOpenDialogTest, CancelAndCloseLeaveTheNameAndFolderAsTheyWere)
{
    fileName = "old.sit";
    // The trailing slash matters here: a chosen folder comes back without one, so finding it still
    // there shows the argument was not rewritten.
    pathName = here + "/team/";
    // Both ways out, the Cancel button and the window's close request, must give the same result.
    for (const auto& end : std::vector<std::function<void(FileOpenDialog&)>>{
             [](FileOpenDialog& d) { d.cancelOpenButton.click(); },
             [](FileOpenDialog& d) { d.onCloseRequest(); },
         }) {
        request([&](FileOpenDialog& d) {
            EXPECT_EQ(d.fileNameBox.text(), "old.sit");
            // Choosing a list entry fills the name box, so this makes sure such a pick does not
            // reach fileName unless the dialog is accepted.
            d.fileList.setListIndex(0);  // picked, then cancelled
            end(d);
        });
        EXPECT_TRUE(cancel);
        EXPECT_EQ(fileName, "old.sit");
        EXPECT_EQ(pathName, here + "/team/");
    }
}

TEST_F(FileOpenDialogTest, EmptyRequestDefaultsToOpenAndAllFiles)
{
    // An empty extension becomes *.*, which lets notes.txt into the list; the sub-folders stay out
    // of it.
    defaultExt = "";
    title = "";
    request([&](FileOpenDialog& d) {
        EXPECT_EQ(d.Caption, "Open");
        EXPECT_EQ(d.filePattern(), "*.*");
        EXPECT_EQ(d.fileList.items(), (std::vector<std::string>{"Forms.SIT", "notes.txt", "plays.sit"}));
        d.cancelOpenButton.click();
    });
    expectNothingChosen();
}

TEST_F(FileOpenDialogTest, ATypedPatternBecomesTheUpperCaseListPattern)
{
    defaultExt = "";
    request([&](FileOpenDialog& d) {
        // Text with wildcards is a filter and not a file to open, so OK refreshes the list, keeps
        // the dialog open and puts the focus back in the name box.
        typeAndOk(d, "*.sit");
        EXPECT_TRUE(d.Visible);
        EXPECT_EQ(d.filePattern(), "*.SIT");
        EXPECT_EQ(d.fileNameBox.text(), "*.SIT");
        EXPECT_EQ(d.fileList.items(), (std::vector<std::string>{"Forms.SIT", "plays.sit"}));
        EXPECT_EQ(platform.focused, &d.fileNameBox);
        EXPECT_TRUE(platform.messages.empty());
        d.cancelOpenButton.click();
    });
    expectNothingChosen();
}

TEST_F(FileOpenDialogTest, AnUnknownNameIsNotFoundAndThePatternStays)
{
    request([&](FileOpenDialog& d) {
        // A name without wildcards that matches no file gives a message under the dialog's own
        // title. The pattern and the two listed files must stay, so that the user can go on from
        // there.
        typeAndOk(d, "missing.sit");
        EXPECT_TRUE(d.Visible);
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text, "File not found");
        EXPECT_EQ(platform.messages[0].title, "Open a Play File");
        EXPECT_EQ(platform.messages[0].buttons, MessageButtons::Ok);
        EXPECT_EQ(d.filePattern(), "*.SIT");
        EXPECT_EQ(d.fileList.listCount(), 2);
        EXPECT_EQ(platform.focused, &d.fileNameBox);
        d.cancelOpenButton.click();
    });
    expectNothingChosen();
}

TEST_F(FileOpenDialogTest, ATypedNameAcceptsTheFileUnderItsRealName)
{
    // `typed` is what the user enters, `name` and `folder` what must come back: the spelling found
    // on disk, not the one typed, and the folder part split off. "team/ZONE.sit" therefore yields
    // zone.sit and here + "/team".
    const struct {
        const char* typed;
        const char* name;
        std::string folder;
    } cases[] = {
        {"PLAYS.SIT", "plays.sit", here},
        {"notes.txt", "notes.txt", here},  // in the folder, though not in the list
        {"team/ZONE.sit", "zone.sit", here + "/team"},
        {"", "Forms.SIT", here},  // chosen in the list: the click fills the name box
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The previous round's answer would otherwise be this round's request and start the dialog
        // in another folder.
        fileName.clear();
        pathName.clear();
        request([&](FileOpenDialog& d) {
            // An empty `typed` selects the other route, picking the first list entry instead of
            // typing.
            if (*c.typed)
                typeAndOk(d, c.typed);
            else {
                d.fileList.setListIndex(0);
                EXPECT_EQ(d.fileNameBox.text(), "Forms.SIT");
                d.openFileButton.click();
            }
            EXPECT_FALSE(d.Visible);
        });
        EXPECT_FALSE(cancel);
        EXPECT_EQ(fileName, c.name);
        EXPECT_EQ(pathName, c.folder);
    }
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(FileOpenDialogTest, DoubleClickReturnsTheFileAndTheShownFolder)
{
    // The folder goes in with a trailing slash and is shown and returned without it.
    pathName = here + "/team/";
    request([&](FileOpenDialog& d) {
        EXPECT_EQ(d.folderPathLabel.Caption, here + "/team");
        ASSERT_EQ(d.fileList.items(), std::vector<std::string>{"zone.sit"});
        // The entry has to be selected first, because dblClick() names no entry and acts on the
        // current one.
        d.fileList.setListIndex(0);
        d.fileList.dblClick();
    });
    EXPECT_FALSE(cancel);
    EXPECT_EQ(fileName, "zone.sit");
    EXPECT_EQ(pathName, here + "/team");
}

TEST_F(FileOpenDialogTest, AFullPathTypedAtTheRootChoosesTheFile)
{
    // Starting at the root proves that a full path is taken as it stands and not joined to the
    // shown folder. It also covers the one folder whose own name ends in a slash.
    pathName = "/";
    request([&](FileOpenDialog& d) {
        EXPECT_EQ(d.folderListPath(), "/");
        EXPECT_EQ(d.folderPathLabel.Caption, "/");
        EXPECT_EQ(d.folderList.items().front(), "/");
        EXPECT_EQ(d.selectedDrive(), "/");
        typeAndOk(d, here + "/plays.sit");
    });
    EXPECT_FALSE(cancel);
    EXPECT_EQ(fileName, "plays.sit");
    EXPECT_EQ(pathName, here);
}

TEST_F(FileOpenDialogTest, FolderListHighlightsOnClickAndOpensOnDoubleClickOrOk)
{
    request([&](FileOpenDialog& d) {
        std::vector<std::string> entries = d.folderList.items();
        const std::filesystem::path herePath(here);
        // Counts the path's parts with the root as one. For /tmp/x it is 3: the entries are "/",
        // "tmp", "x" and the two sub-folders, five in all. The shown folder is entry 2, indented
        // by 4 spaces, and its sub-folders follow from entry 3, indented by 6.
        const auto depth = std::distance(herePath.begin(), herePath.end());
        // Ancestors from the root to the shown folder (highlighted), then its sub-folders.
        ASSERT_EQ(entries.size(), static_cast<size_t>(depth) + 2);
        EXPECT_EQ(entries.front(), "/");
        EXPECT_EQ(entries[static_cast<size_t>(depth) - 1],
                  std::string(2 * (depth - 1), ' ') + std::filesystem::path(here).filename().string());
        EXPECT_EQ(entries[static_cast<size_t>(depth)], std::string(2 * depth, ' ') + "Archive");
        EXPECT_EQ(entries.back(), std::string(2 * depth, ' ') + "team");
        EXPECT_EQ(d.folderList.listIndex(), depth - 1);

        const int team = static_cast<int>(entries.size()) - 1;
        // A single click moves only the highlight; the file list keeps its folder until the double
        // click below.
        d.folderList.setListIndex(team);
        EXPECT_EQ(d.highlightedFolder(), here + "/team");
        EXPECT_EQ(d.fileFolder(), here);  // only highlighted

        d.folderList.dblClick();
        EXPECT_EQ(d.folderListPath(), here + "/team");
        EXPECT_EQ(d.fileFolder(), here + "/team");
        EXPECT_EQ(d.folderPathLabel.Caption, here + "/team");
        EXPECT_EQ(d.fileList.items(), std::vector<std::string>{"zone.sit"});
        EXPECT_EQ(d.fileNameBox.text(), "*.SIT");

        // Highlight the parent and press OK: it becomes the shown folder, no file chosen.
        d.folderList.setListIndex(d.folderList.listIndex() - 1);
        // zone.sit was a valid choice in the folder shown so far, but a highlighted folder other
        // than the shown one takes precedence over the name box. OK therefore opens that folder
        // and resets the box to the pattern.
        d.fileNameBox.setText("zone.sit");
        d.openFileButton.click();
        EXPECT_EQ(d.fileFolder(), here);
        EXPECT_TRUE(d.Visible);
        EXPECT_EQ(d.fileNameBox.text(), "*.SIT");
        d.cancelOpenButton.click();
    });
    expectNothingChosen();
}

TEST_F(FileOpenDialogTest, FailuresOfTheListsAreReportedAndTheListsStay)
{
    request([&](FileOpenDialog& d) {
        // A folder that vanished after it was listed.
        const int shown = d.folderList.listIndex();
        // The list was filled before this, so it still offers Archive, the last entry but one,
        // ahead of team.
        std::filesystem::remove("Archive");
        d.folderList.setListIndex(d.folderList.listCount() - 2);
        EXPECT_EQ(d.highlightedFolder(), here + "/Archive");
        d.folderList.dblClick();
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_NE(platform.messages[0].text.find("Archive"), std::string::npos);
        // The move failed, so the file list must still belong to the old folder.
        EXPECT_EQ(d.fileFolder(), here);
        EXPECT_EQ(platform.focused, &d.fileNameBox);

        // A typed folder that does not exist.
        d.folderList.setListIndex(shown);
        // The highlight was put back on the shown folder first; with Archive still highlighted, OK
        // would try to open that folder and never look at the typed text.
        typeAndOk(d, "nowhere/plays.sit");
        ASSERT_EQ(platform.messages.size(), 2u);
        EXPECT_NE(platform.messages[1].text.find("nowhere"), std::string::npos);
        EXPECT_EQ(d.fileFolder(), here);
        EXPECT_TRUE(d.Visible);

        // A drive that is not ready: the drive list returns to the folder's drive.
        d.driveList.addItem(here + "/unplugged");
        // Selecting the entry is what triggers the move. After the failure the selection must go
        // back to "/", or the drive list would disagree with the folder still shown.
        d.driveList.setListIndex(d.driveList.listCount() - 1);
        ASSERT_EQ(platform.messages.size(), 3u);
        EXPECT_NE(platform.messages[2].text.find("unplugged"), std::string::npos);
        EXPECT_EQ(d.selectedDrive(), "/");
        EXPECT_EQ(d.folderListPath(), here);
        d.cancelOpenButton.click();
    });
    expectNothingChosen();
}

TEST_F(FileOpenDialogTest, DriveListMovesToTheDrivesFolderAndFollowsTheFolder)
{
    request([&](FileOpenDialog& d) {
        // The working folder's sub-folder stands in for a mounted volume.
        d.driveList.addItem(here + "/team");
        d.driveList.setListIndex(d.driveList.listCount() - 1);
        EXPECT_EQ(d.folderListPath(), here + "/team");
        EXPECT_EQ(d.fileFolder(), here + "/team");

        // Going back to a drive returns to the folder last shown on it, here the working folder,
        // and not to the drive's top.
        d.driveList.setListIndex(0);  // back to the root drive: its current folder
        EXPECT_EQ(d.folderListPath(), here);

        // One entry does two things: "team" changes the folder and "*.sit" becomes the pattern.
        // Both "/" and here + "/team" contain the new folder, and the closer of the two must be
        // selected.
        typeAndOk(d, "team/*.sit");  // into the volume by typing: the drive follows
        EXPECT_EQ(d.selectedDrive(), here + "/team");
        EXPECT_EQ(d.fileNameBox.text(), "*.SIT");
        d.cancelOpenButton.click();
    });
    expectNothingChosen();
}

TEST_F(FileOpenDialogTest, FocusHintsAndSelection)
{
    request([&](FileOpenDialog& d) {
        d.fileList.gotFocus();
        EXPECT_EQ(d.statusLine.Caption, "Press <space bar> or down arrow to select files. then press <enter>");
        d.fileNameBox.setText("plays.sit");
        d.fileNameBox.gotFocus();
        EXPECT_EQ(d.fileNameBox.selStart, 0);
        // Nine is the length of "plays.sit": entering the box selects the whole text, so that
        // typing replaces it.
        EXPECT_EQ(d.fileNameBox.selLength, 9);
        d.cancelOpenButton.click();
    });
    expectNothingChosen();
}

} // namespace
} // namespace velkaro::testing
