// The window's authoring side: the New, Add and Save buttons and the help, the play
// and step commands with both play lists, the court and the caption kept in step with
// the playbook, and undo and redo of court changes, saves and commands.

#include "court/layout.h"
#include "editing/edit_history.h"
#include "manipulation_fixture.h"
#include "storage/play_list.h"

#include <functional>

namespace velkaro::testing {

namespace {

// This is compared word for word with the message shown, so any change to the window's wording has
// to be made here too.
const char* const SavePrompt = "Do you want to save changes to the current play?";

// The step count goes into the line as given and is not checked against anything. A playbook built
// from these lines therefore needs exactly that many stepOf lines for the play, or
// expectConsistent fails on the length of the step list.
std::string headerOf(long play, long steps, const std::string& name)
{
    HeaderData data;
    data.playNumber = play;
    data.stepCount = steps;
    data.showDefense = 1;
    data.name = name;
    data.players = 5;
    data.cones = 0;
    data.styles.fill("0");
    return buildHeaderLine(data);
}

// Step s of play p has player 1 at x = 1000 + 100 p + 10 s.
std::string stepOf(long play, long index, const std::string& name)
{
    // The index counts from 0 while the caption counts from 1, so index 2 gets the caption "3".
    StepLineData data;
    data.stepIndex = index;
    data.playNumber = play;
    data.stepCaption = std::to_string(index + 1);
    data.name = name;
    // Each token first gets its design place, cut to a whole number because a step line is built
    // from whole units.
    for (size_t i = 0; i < fileTokenCount; ++i) {
        data.x[i] = static_cast<long>(TokenDesigns[i].left);
        data.y[i] = static_cast<long>(TokenDesigns[i].top);
    }
    // This has to follow the loop, which would otherwise put the design place back. Step index 2
    // of play 5 gets 1000 + 500 + 20 = 1520, and no two steps of ThreePlays share a value, so a
    // step written to the wrong place changes the file's bytes.
    data.x[1] = 1000 + 100 * play + 10 * index;
    data.styles.fill("0");
    return buildStepLine(data);
}

// Plays 3 Alpha (2 steps), 5 Bravo (3 steps, its last step after Charlie's header)
// and 9 Charlie (1 step).
const std::vector<std::string> ThreePlays = {
    "Team Plays",         headerOf(3, 2, "Alpha"), stepOf(3, 0, "Alpha"), stepOf(3, 1, "Alpha"),
    headerOf(5, 3, "Bravo"), stepOf(5, 0, "Bravo"), stepOf(5, 1, "Bravo"), headerOf(9, 1, "Charlie"),
    stepOf(5, 2, "Bravo"),   stepOf(9, 0, "Charlie"),
};

// The comparisons are strict, so controls that only touch do not overlap: with a from 0 to 100 and
// b starting at 100, b.Left < a.Left + a.Width is 100 < 100 and fails. Both spans have to cross,
// the horizontal and the vertical one.
bool overlap(const Control& a, const Control& b)
{
    return a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height && b.Top < a.Top + a.Height;
}

// The tests write a playbook, start the window on it, act through menus, buttons and lists, and
// then compare the window with what is on disk. The window w and the platform that answers its
// dialogs come from the base fixture.
class AuthoringTest : public WindowTest {
protected:
    // The playbook has to be on disk before start(), because the window fills its lists from it.
    void startWith(const std::vector<std::string>& lines)
    {
        writeLines("plays.sit", lines);
        start();
    }
    // A caption that is not in the menu throws with its name. The test then fails with a readable
    // message instead of going through a null pointer.
    MenuEntry& entry(const std::string& menu, const std::string& caption)
    {
        MenuEntry* e = w.menuBar.find(menu, caption);
        if (!e)
            throw std::logic_error("no entry " + menu + " > " + caption);
        return *e;
    }
    void choose(const std::string& menu, const std::string& caption) { entry(menu, caption).choose(); }
    // The index is the place in the list, counted from 0, and not the play number: in ThreePlays
    // index 1 is play 5.
    void choosePlay(int index) { w.playBox.setListIndex(index); }
    void chooseStep(int index) { w.stepList.setListIndex(index); }

    // Both play lists hold the playbook's plays, the shown play is the one the lists
    // select, its step list as long as its header says, and the court shows the step.
    void expectConsistent(const std::string& name, int step)
    {
        // The list is read from disk again, so the window is held against the file and not against
        // what it remembers of it.
        const PlayListFile file = readPlayList("plays.sit");
        // The loop below indexes both lists by the file's entries, so the sizes are settled first.
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(w.playBox.listCount(), static_cast<int>(file.entries.size()));
        ASSERT_EQ(w.playList.listCount(), static_cast<int>(file.entries.size()));
        for (size_t i = 0; i < file.entries.size(); ++i) {
            EXPECT_EQ(w.playBox.item(static_cast<int>(i)), file.entries[i].name);
            // Each entry carries its play number beside its name, which for ThreePlays gives 3, 5
            // and 9 at places 0, 1 and 2.
            EXPECT_EQ(w.playBox.itemData(static_cast<int>(i)), file.entries[i].number);
            EXPECT_EQ(w.playList.item(static_cast<int>(i)), file.entries[i].name);
        }
        EXPECT_EQ(w.playBox.Caption, name);
        EXPECT_EQ(w.stepList.listIndex(), step);
        // The list's selection and the step the window holds as loaded are separate values, and a
        // command has to move both. The next check does the same for the play.
        EXPECT_EQ(w.loadedStepEntry, step);
        EXPECT_EQ(w.loadedPlayEntry, w.playBox.listIndex());
        // stepCount() is text, so the list's length is turned into text for the comparison.
        EXPECT_EQ(std::to_string(w.stepList.listCount()), w.stepCount());
        // EDIT is the button's caption while the shown step has no unsaved change. A command that
        // left its own result marked as unsaved would fail here.
        EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
        // Else the next save would take the window's own change for someone else's.
        EXPECT_EQ(w.playbookIdentity, fileIdentity("plays.sit"));
    }
    // Player 1's x in file units as the court shows it.
    long playerOneX() { return toFileUnits(w.tokens[1].Left, w.model.scaleX); }
};

} // namespace

// Two window sizes are laid out in turn, and in each the three buttons are compared with their
// visible neighbours on the control panel.
TEST_F(AuthoringTest, NewAddSaveButtonsCoverNoControlAtDesignAndMinimumSize)
{
    startWith(ThreePlays);
    for (auto [width, height] : {std::pair{13035.0, 9150.0}, std::pair{9500.0, 6300.0}}) {
        w.Width = width;
        w.Height = height;
        // Setting Width and Height here is followed by an explicit layout call, so the check does
        // not depend on a resize event arriving.
        layoutMainWindow(w);
        for (Button* button : {&w.newPlayButton, &w.addStepButton, &w.saveStepButton}) {
            ASSERT_TRUE(button->Visible);
            // Only controls with the same parent are compared below, so a button on another panel
            // would slip past its real neighbours. Hidden controls and lines are left out because
            // they may share the space.
            ASSERT_EQ(button->parent, &w.controlPanel);
            for (Control* other : w.controls()) {
                if (other == button || other->parent != button->parent || !other->Visible
                    || other->kind() == ControlKind::Line)
                    continue;
                EXPECT_FALSE(overlap(*button, *other))
                    << button->Caption << " covers " << other->displayName() << " at " << width << " x " << height;
            }
        }
    }
    EXPECT_EQ(w.newPlayButton.Caption, "New");
    EXPECT_EQ(w.addStepButton.Caption, "Add");
    EXPECT_EQ(w.saveStepButton.Caption, "Save");
}

// The icon, the menu entry and F1 each have to open the same help, which makes three messages. The
// count is an ASSERT because messages[0] is read further down.
TEST_F(AuthoringTest, QuestionIconAndHelpMenuShowCreatingPlays)
{
    startWith(ThreePlays);
    w.helpButton.click();
    choose("Help", "Creating Plays");
    EXPECT_TRUE(w.menuBar.pressShortcut("F1"));
    ASSERT_EQ(platform.messages.size(), 3u);
    for (const ShownMessage& m : platform.messages) {
        EXPECT_EQ(m.title, "Creating Plays");
        for (const char* word : {"New", "Add", "Save", "Drag", "Reset: opens the formation selector", "Lines",
                                 "Multi Step", "Auto Update", "Screens and pass options", "Pens", "Animate",
                                 "Esc", "Undo", "Export Picture", "Print Playbook", "Page Up", "arrow keys", "F1"})
            EXPECT_NE(m.text.find(word), std::string::npos) << word;
    }
    // Every shortcut of the menus is named.
    for (const auto& menu : w.menuBar.menus())
        for (const MenuEntry* entry : menu->entries())
            if (entry)
                for (const std::string& keys : entry->shortcuts) {
                    // The menus write the paging keys in short form and the help text spells them
                    // out, so these two are translated before the search. Other shortcuts have to
                    // appear in the help exactly as the menu has them.
                    const std::string named = keys == "PgUp" ? "Page Up" : keys == "PgDown" ? "Page Down" : keys;
                    EXPECT_NE(platform.messages[0].text.find(named), std::string::npos) << keys;
                }
}

// One row of the command table: what is shown before the command, how its dialogs are answered,
// and what the window and the play list must show afterwards.
struct CommandCase {
    const char* name;
    // Both are places in the lists, counted from 0, so play 1 and step 2 mean the third step of
    // Bravo.
    int play, step;                      // shown before the command
    // This runs just before the command and queues the replies that its dialogs will take.
    std::function<void(HeadlessPlatform&)> answers;
    const char* menu;
    const char* entry;
    const char* shownName;               // afterwards
    int shownStep;
    std::vector<std::string> names;      // the play list afterwards
    // Only the part after "Undo " or "Redo " is stored, since the test puts both words in front of
    // it.
    const char* undoText;
};

// Each row goes through the command, one undo and one redo. The file's bytes and the window's
// selection are compared after each of the three.
TEST_F(AuthoringTest, EveryCommandKeepsListsCourtAndCaptionInStepAndUndoesByteForByte)
{
    const auto yes = [](HeadlessPlatform& p) { p.answer(MessageResult::Yes); };
    const auto none = [](HeadlessPlatform&) {};
    // The inner lambda keeps a copy of the pointer, which stays valid because the names passed in
    // are string literals.
    const auto name = [](const char* n) { return [n](HeadlessPlatform& p) { p.textAnswers.push_back(n); }; };
    // The expected selections follow from the lists. Deleting Bravo from the middle shows Charlie,
    // which takes its place, while deleting the last play shows the one before it. Add Step goes
    // to the end whatever step is shown, so Bravo's new step has index 3; inserting after index 1
    // gives index 2, named Step 3 in the menu. Deleting Charlie's only step removes the whole
    // play, so its undo text is that of a deleted play.
    const std::vector<CommandCase> cases = {
        // "|" ends a field: the name keeps a broken bar instead.
        {"new", 0, 1, name("Zone | Press"), "Play", "New Play...", "Zone \xA6 Press", 0, {"Alpha", "Bravo", "Charlie", "Zone \xA6 Press"}, "New Play"},
        {"rename first", 0, 1, name("Horns"), "Play", "Rename...", "Horns", 0, {"Horns", "Bravo", "Charlie"}, "Rename Play"},
        {"duplicate middle", 1, 2, none, "Play", "Duplicate", "Bravo (copy)", 0, {"Alpha", "Bravo", "Charlie", "Bravo (copy)"}, "Duplicate Play"},
        {"delete middle", 1, 0, yes, "Play", "Delete...", "Charlie", 0, {"Alpha", "Charlie"}, "Delete Play"},
        {"delete last", 2, 0, yes, "Play", "Delete...", "Bravo", 0, {"Alpha", "Bravo"}, "Delete Play"},
        {"mirror", 1, 1, none, "Play", "Mirror", "Bravo", 0, {"Alpha", "Bravo", "Charlie"}, "Mirror Play"},
        {"move last up", 2, 0, none, "Play", "Move Up", "Charlie", 0, {"Alpha", "Charlie", "Bravo"}, "Move Play Up"},
        {"move first down", 0, 0, none, "Play", "Move Down", "Alpha", 0, {"Bravo", "Alpha", "Charlie"}, "Move Play Down"},
        {"add to interleaved", 1, 0, none, "Step", "Add Step", "Bravo", 3, {"Alpha", "Bravo", "Charlie"}, "Add Step"},
        {"insert after middle", 1, 1, none, "Step", "Insert Step After", "Bravo", 2, {"Alpha", "Bravo", "Charlie"}, "Insert Step 3"},
        {"delete step", 1, 1, yes, "Step", "Delete Step...", "Bravo", 1, {"Alpha", "Bravo", "Charlie"}, "Delete Step 2"},
        {"delete only step", 2, 0, yes, "Step", "Delete Step...", "Bravo", 0, {"Alpha", "Bravo"}, "Delete Play"},
        {"move step later", 1, 0, none, "Step", "Move Later", "Bravo", 1, {"Alpha", "Bravo", "Charlie"}, "Move Step 1 Later"},
        {"move step earlier", 1, 2, none, "Step", "Move Earlier", "Bravo", 1, {"Alpha", "Bravo", "Charlie"}, "Move Step 3 Earlier"},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeLines("plays.sit", ThreePlays);
        // The same window serves all rows, so what the previous row left to undo is cleared before
        // the fresh playbook is opened.
        w.history->clear();
        start();
        // The play is chosen before the step, because c.step is a place in the step list of that
        // play.
        choosePlay(c.play);
        chooseStep(c.step);
        const std::string before = fileBytes("plays.sit");
        platform.messages.clear();
        // The replies have to be waiting before choose(), as the command asks its questions while
        // that call runs.
        c.answers(platform);

        choose(c.menu, c.entry);

        EXPECT_EQ(w.playBox.items(), c.names);
        expectConsistent(c.shownName, c.shownStep);
        EXPECT_EQ(w.mnuUndo.Caption, std::string("Undo ") + c.undoText);
        const std::string after = fileBytes("plays.sit");
        // Without this a command that wrote nothing would pass the byte comparison after the undo.
        EXPECT_NE(after, before);

        w.mnuUndo.choose();
        EXPECT_EQ(fileBytes("plays.sit"), before);
        // The undo has restored the old order by now, so the item at c.play is again the play that
        // was shown at the start.
        EXPECT_EQ(w.playBox.Caption, w.playBox.item(c.play));
        expectConsistent(w.playBox.item(c.play), c.step);
        EXPECT_EQ(w.mnuRedo.Caption, std::string("Redo ") + c.undoText);

        // The redo has to bring back the bytes the command wrote and also the selection it left,
        // not the one from before it.
        w.mnuRedo.choose();
        EXPECT_EQ(fileBytes("plays.sit"), after);
        expectConsistent(c.shownName, c.shownStep);
    }
}

// No reply is queued for these dialogs, so a request left unanswered must not count as agreement.
TEST_F(AuthoringTest, ConfirmationsNameThePlayAndStepAndNoWritesNothing)
{
    startWith(ThreePlays);
    choosePlay(1);
    chooseStep(1);
    const std::string before = fileBytes("plays.sit");
    choose("Step", "Delete Step...");
    choose("Play", "Delete...");
    choose("Play", "Rename...");  // the name request cancelled
    // The messages count steps from 1, so list index 1 is asked about as step 2.
    EXPECT_EQ(platform.messageTexts(), (std::vector<std::string>{"Delete step 2 of \"Bravo\"?", "Delete the play \"Bravo\"?"}));
    ASSERT_EQ(platform.prompts.size(), 1u);
    EXPECT_EQ(platform.prompts[0].initial, "Bravo");
    EXPECT_EQ(fileBytes("plays.sit"), before);
    // A command that is declined must not leave an entry in the history either.
    EXPECT_FALSE(w.mnuUndo.Enabled);
}

// The playbook holds its title line and no play, so the lists start out empty and the new play has
// to become the first entry of both.
TEST_F(AuthoringTest, NewPlayInAnEmptyPlaybookStartsWithFivePlayersWhereTheyStand)
{
    startWith({"Team Plays"});
    platform.messages.clear();
    platform.textAnswers.push_back("Press Break");
    w.newPlayButton.click();

    expectConsistent("Press Break", 0);
    // The entry's place in this box equals the number of players, so index 5 means five players.
    EXPECT_EQ(w.playersBox.listIndex(), 5);
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(w.tokens[i].Visible) << i;
    EXPECT_EQ(playerOneX(), static_cast<long>(TokenDesigns[1].left));
    EXPECT_EQ(platform.prompts.at(0).initial, "New Play");

    // The play was created with one step, so the added one is shown at index 1.
    w.addStepButton.click();
    expectConsistent("Press Break", 1);
    EXPECT_EQ(w.stepList.listCount(), 2);
}

// The first click is cancelled and has to leave the file alone. The step is still unsaved after
// that, so the second click asks again and its Yes saves the step before the new one is added.
TEST_F(AuthoringTest, CommandAsksToSaveAnUnsavedStepFirst)
{
    startWith(ThreePlays);
    w.tokens[1].move(w.tokens[1].Left + 300, w.tokens[1].Top);
    // The token was placed directly and not dragged, so the test marks the step as changed itself.
    w.setStepChanged(true);
    // The place is taken in file units before any save, as that is the form in which it will
    // appear in the step line.
    const long movedX = playerOneX();
    const std::string before = fileBytes("plays.sit");

    platform.answer(MessageResult::Cancel);
    w.addStepButton.click();
    EXPECT_EQ(platform.messageTexts(), std::vector<std::string>{SavePrompt});
    EXPECT_EQ(fileBytes("plays.sit"), before);

    platform.answer(MessageResult::Yes);
    w.addStepButton.click();
    expectConsistent("Alpha", 2);
    // The key 0:0:3 is step index 0 of play 3. Fields count from 0 and the ball's place is in
    // fields 5 and 6, so field 7 is player 1's x.
    EXPECT_EQ(savedField("0:0:3", 7), std::to_string(movedX));
    EXPECT_EQ(w.mnuUndo.Caption, "Undo Add Step");
}

// These tests work on the playbook that the manipulation fixture supplies, and make their moves
// with the mouse so that the window records them itself.
class UndoTest : public ManipulationTest {
protected:
    // The pointer goes down at 100, 100 and comes up at 100 + dx, 100, so the token shifts
    // sideways by dx in window units and keeps its height. The token serves as its own drop
    // target.
    void movePlayer(int token, double dx)
    {
        press(w.tokens[token], 100, 100);
        dragOver(w.tokens[token], w.tokens[token], 100 + dx, 100);
        drop(w.tokens[token], w.tokens[token], 100 + dx, 100);
    }
};

// The history is checked against three snapshots of the file: before the save, after it, and after
// the deletion. Undo has to pass back through them and redo forward again.
TEST_F(UndoTest, DragSaveAndDeleteStepUndoInOrderAndRedo)
{
    const std::string original = fileBytes("plays.sit");
    const double home = token(4).Left;
    EXPECT_FALSE(w.mnuUndo.Enabled);
    EXPECT_EQ(w.mnuUndo.Caption, "Undo");

    movePlayer(4, 400);  // token 4 is player number 2
    EXPECT_EQ(w.mnuUndo.Caption, "Undo Move of Player 2");
    const double moved = token(4).Left;
    // Saving puts one entry in place of the move, which is why the history is empty after two
    // undos although three things were done.
    w.mnuSaveStep.choose();
    EXPECT_EQ(w.mnuUndo.Caption, "Undo Save Step 1");
    const std::string saved = fileBytes("plays.sit");
    w.stepList.setListIndex(1);
    platform.answer(MessageResult::Yes);
    w.mnuDeleteStep.choose();
    EXPECT_EQ(w.mnuUndo.Caption, "Undo Delete Step 2");
    const std::string deleted = fileBytes("plays.sit");

    EXPECT_TRUE(w.menuBar.pressShortcut("Ctrl+Z"));
    EXPECT_EQ(fileBytes("plays.sit"), saved);
    // Undoing the deletion brings the step back and also selects it, so the user sees what
    // returned.
    EXPECT_EQ(w.stepList.listCount(), 2);
    EXPECT_EQ(w.stepList.listIndex(), 1);

    w.mnuUndo.choose();  // the save: the file as it was, shown as it is; the move went with the save
    EXPECT_EQ(fileBytes("plays.sit"), original);
    EXPECT_EQ(w.stepList.listIndex(), 0);
    EXPECT_EQ(token(4).Left, home);
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
    EXPECT_FALSE(w.mnuUndo.Enabled);
    EXPECT_EQ(w.mnuRedo.Caption, "Redo Save Step 1");

    EXPECT_TRUE(w.menuBar.pressShortcut("Ctrl+Y"));
    EXPECT_EQ(fileBytes("plays.sit"), saved);
    EXPECT_NEAR(token(4).Left, moved, w.model.scaleX);  // as saved: in whole file units
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
    // This is a second shortcut for redo, and it has to reach the same command as Ctrl+Y.
    EXPECT_TRUE(w.menuBar.pressShortcut("Ctrl+Shift+Z"));
    EXPECT_EQ(fileBytes("plays.sit"), deleted);
    EXPECT_FALSE(w.mnuRedo.Enabled);
}

TEST_F(UndoTest, AutoUpdateSaveUndoesEveryStepItWrote)
{
    const std::string original = fileBytes("plays.sit");
    // Player 1 keeps its y in both steps: Auto Update carries a vertical move on.
    press(token(1), 100, 100);
    // The pointer moves 600 down and not sideways. The test relies on the fixture leaving Auto
    // Update on.
    dragOver(token(1), token(1), 100, 700);
    drop(token(1), token(1), 100, 700);
    w.mnuSaveStep.choose();
    // This proves that the save reached the second step as well: field 8 of step index 1 is player
    // 1's y. Were it unchanged, the comparison after the undo would say nothing about Auto Update.
    ASSERT_NE(savedField("1:0:1", 8), std::to_string(static_cast<long>(TokenDesigns[1].top)));

    w.mnuUndo.choose();
    EXPECT_EQ(fileBytes("plays.sit"), original);
}

TEST_F(UndoTest, ChangedOutsideSinceUndoSaysSoAndChangesNothing)
{
    movePlayer(4, 400);
    w.mnuSaveStep.choose();
    std::string changed = fileBytes("plays.sit");
    // A header for a play 8 is put in right after the title line, so the file stays a readable
    // playbook but no longer has the bytes the save left.
    changed.insert(changed.find("\r\n") + 2, "-1:0:8|1| 1| 0|Outside| 5| 0|\r\n");
    writeBytes("plays.sit", changed);
    platform.messages.clear();

    w.mnuUndo.choose();

    EXPECT_EQ(platform.messageTexts(),
              std::vector<std::string>{"The playbook was changed outside Velkaro since.  Nothing was undone."});
    EXPECT_EQ(fileBytes("plays.sit"), changed);
    // The refused undo keeps its entry in the history.
    EXPECT_EQ(w.mnuUndo.Caption, "Undo Save Step 1");
}

TEST_F(UndoTest, SettingsNotesAndOptionsUndoOnTheCourt)
{
    w.fullCourtBox.setValue(1);
    EXPECT_EQ(w.mnuUndo.Caption, "Undo Full Court");
    // Text changes that follow one another form a single entry, so one undo further down takes the
    // box from "Pick" straight back to empty.
    w.notesBox.setText("P");
    w.notesBox.setText("Pi");
    w.notesBox.setText("Pick");
    EXPECT_EQ(w.mnuUndo.Caption, "Undo Notes");
    clickOption(2);
    EXPECT_EQ(w.mnuUndo.Caption, "Undo Pass Option 2");

    w.mnuUndo.choose();
    EXPECT_NE(w.model.details[SecondPassOptionToken].style, "2");
    w.mnuUndo.choose();
    EXPECT_EQ(w.notesBox.text(), "");
    w.mnuUndo.choose();
    EXPECT_EQ(w.fullCourtBox.value(), 0);
    // With each change taken back, the step counts as unchanged again and would not ask to be
    // saved.
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
    EXPECT_FALSE(w.mnuUndo.Enabled);
}

// Answering No throws the move away together with its entry. An entry that stayed would apply to a
// step that is no longer shown.
TEST_F(UndoTest, ChangesDroppedByLeavingTheStepLeaveTheHistory)
{
    movePlayer(4, 400);
    platform.answer(MessageResult::No);
    w.stepForwardButton.click();  // one step forward, the move not saved
    EXPECT_FALSE(w.mnuUndo.Enabled);
}

// Cancel keeps the step and its unsaved move, so the history must keep the entry too and the undo
// must still find the token.
TEST_F(UndoTest, StepChoiceCancelledKeepsTheMoveUndoable)
{
    const double home = token(4).Left;
    movePlayer(4, 400);
    platform.answer(MessageResult::Cancel);
    w.stepList.choose(1);
    EXPECT_EQ(w.mnuUndo.Caption, "Undo Move of Player 2");

    w.mnuUndo.choose();
    EXPECT_EQ(token(4).Left, home);
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
    w.stepList.choose(1);  // nothing left to ask about
    EXPECT_EQ(w.stepList.listIndex(), 1);
}

} // namespace velkaro::testing
