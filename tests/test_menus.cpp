// The main window's menu bar: its menus and shortcuts, and what its entries run.

#include "manipulation_fixture.h"

#include <filesystem>

namespace velkaro::testing {

namespace {

// A null entry in a menu is a separator and comes out as "-", so one comparison checks the
// captions, their order and the grouping.
std::vector<std::string> captionsOf(const Menu& menu)
{
    std::vector<std::string> captions;
    for (const MenuEntry* entry : menu.entries())
        captions.push_back(entry ? entry->Caption : "-");
    return captions;
}

} // namespace

TEST_F(WindowTest, MenuBarHoldsTheMenusInOrderWithTheirShortcuts)
{
    std::vector<std::string> menus;
    for (const auto& menu : w.menuBar.menus())
        menus.push_back(menu->Caption);
    // Whole lists are compared, so a menu or entry that is added, renamed or moved fails here
    // until the expected list is changed with it.
    EXPECT_EQ(menus, (std::vector<std::string>{"File", "Edit", "Play", "Step", "Help"}));
    EXPECT_EQ(captionsOf(*w.menuBar.menus()[0]),
              (std::vector<std::string>{"Open Playbook...", "-", "Export Picture...", "Export Animation...",
                                        "Export Web Page...", "-",
                                        "Print Play...", "Print Playbook...", "-", "Exit"}));
    EXPECT_EQ(captionsOf(*w.menuBar.menus()[1]), (std::vector<std::string>{"Undo", "Redo", "-", "Save Step"}));
    EXPECT_EQ(captionsOf(*w.menuBar.menus()[2]), (std::vector<std::string>{"New Play...", "Rename...", "Duplicate",
                                                                           "Delete...", "Mirror", "-", "Move Up",
                                                                           "Move Down", "-", "Animate"}));
    EXPECT_EQ(captionsOf(*w.menuBar.menus()[3]), (std::vector<std::string>{"Add Step", "Insert Step After",
                                                                           "Delete Step...", "-", "Move Earlier",
                                                                           "Move Later", "-", "Previous", "Next"}));
    EXPECT_EQ(captionsOf(*w.menuBar.menus()[4]), (std::vector<std::string>{"Creating Plays", "About"}));

    // Holds the entries whose shortcuts are checked. Redo has two, and the comparison also fixes
    // their order.
    const struct {
        const char* menu;
        const char* entry;
        std::vector<std::string> shortcuts;
    } expected[] = {{"File", "Open Playbook...", {"Ctrl+O"}},
                    {"File", "Print Play...", {"Ctrl+P"}},
                    {"File", "Exit", {"Ctrl+Q"}},
                    {"Edit", "Undo", {"Ctrl+Z"}},
                    {"Edit", "Redo", {"Ctrl+Shift+Z", "Ctrl+Y"}},
                    {"Edit", "Save Step", {"Ctrl+S"}},
                    {"Play", "New Play...", {"Ctrl+N"}},
                    {"Play", "Animate", {"F5"}},
                    {"Step", "Previous", {"PgUp"}},
                    {"Step", "Next", {"PgDown"}},
                    {"Help", "Creating Plays", {"F1"}}};
    for (const auto& e : expected) {
        const MenuEntry* entry = w.menuBar.find(e.menu, e.entry);
        // Stops the test on a wrong menu or entry name, before the null pointer is used in the
        // next check.
        ASSERT_NE(entry, nullptr) << e.entry;
        EXPECT_EQ(entry->shortcuts, e.shortcuts) << e.entry;
    }
}

TEST_F(WindowTest, DisabledEntryRunsNothing)
{
    // The entry stands alone, outside the menu bar, so its callback can simply count the runs.
    MenuEntry entry("Undo", {"Ctrl+Z"});
    int runs = 0;
    entry.onChoose = [&] { ++runs; };
    entry.Enabled = false;
    EXPECT_FALSE(entry.choose());
    entry.Enabled = true;
    EXPECT_TRUE(entry.choose());
    // Of the two calls to choose, the one made while the entry was disabled did not reach the
    // callback.
    EXPECT_EQ(runs, 1);
    // A key combination that belongs to no entry is reported as not handled.
    EXPECT_FALSE(w.menuBar.pressShortcut("Ctrl+Alt+Delete"));
}

TEST_F(WindowTest, ExitShortcutEndsTheProgramAndKeepsThePlaybookName)
{
    writeLines("plays.sit", TwoPlays);
    start();
    EXPECT_TRUE(w.menuBar.pressShortcut("Ctrl+Q"));
    // The headless platform only records the request to quit, so the test goes on and can look at
    // the file written on the way out.
    EXPECT_TRUE(platform.quitRequested);
    EXPECT_EQ(readLines("AutoLoad"), std::vector<std::string>{w.playbookBase});
}

class MenuSaveTest : public ManipulationTest {
protected:
    // Drags player 1 down by dy twips and returns its new y in file units.
    std::string movePlayerDown(double dy)
    {
        // Pressing and dropping at the same x, with y differing by dy, moves the token straight
        // down and leaves its x alone.
        press(token(1), 100, 100);
        dragOver(token(1), token(1), 100, 100 + dy);
        drop(token(1), token(1), 100, 100 + dy);
        // The cast cuts off the fraction, giving whole file units as text that can be compared
        // directly with a field of a saved line.
        return std::to_string(static_cast<long>(token(1).Top / w.model.scaleY));
    }
};

TEST_F(MenuSaveTest, SaveStepStoresTheShownStepWithAutoUpdate)
{
    // Player 1 stands at the same place in both steps' y; moved down in step 1, Auto
    // Update carries the new y into step 2 too.
    const std::string oldY = savedField("1:0:1", 8);
    const std::string newY = movePlayerDown(600);
    // The drag alone must have marked the step as changed; otherwise the save below would start
    // from the wrong state.
    ASSERT_EQ(w.editSaveButton.Caption, "SAVE");

    EXPECT_TRUE(w.menuBar.pressShortcut("Ctrl+S"));

    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
    // Field 8, counted from 0, is player 1's y: five leading fields, the ball's x and y in 5 and
    // 6, then player 1's x in 7.
    EXPECT_EQ(savedField("0:0:1", 8), newY);
    // Guards the check on step 2: if the drag had led to the old y, that check would pass without
    // Auto Update doing anything.
    EXPECT_NE(oldY, newY);
    EXPECT_EQ(savedField("1:0:1", 8), newY);
}

TEST_F(MenuSaveTest, SaveStepAfterChoosingAnotherStepInTheListStoresTheEditedStep)
{
    const std::string newY = movePlayerDown(600);
    // The list moved without loading the step (as the program's own list moves do).
    w.listEventsSuspended = true;
    // With list events suspended, the list points at the second step while the window still shows
    // the first. The save has to go by the step that was loaded, key 0:0:1, and not by the
    // selected entry, which would be 1:0:1.
    w.stepList.setListIndex(1);
    w.listEventsSuspended = false;

    w.mnuSaveStep.choose();

    EXPECT_EQ(savedField("0:0:1", 8), newY);
}

TEST_F(WindowTest, AboutNamesTheProgram)
{
    ASSERT_TRUE(w.menuBar.find("Help", "About")->choose());
    // The size is asserted first because the next line reads element 0.
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, "About Velkaro");
}

} // namespace velkaro::testing
