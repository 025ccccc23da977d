/*
 * Tests the formation selector that the Reset button opens, from its lists and preview to the step
 * it leaves behind. The fixture writes three playbook files whose plays differ by a position
 * shift, so the place of a token tells which play it came from. A test calls start() after any
 * change to those files, then reset() queues a callback and clicks Reset; the callback chooses
 * entries in formationLists and ends with OK or Cancel. Afterwards the tokens 0 to 5 and 6 to 10
 * are checked apart, because the offense and the defense can come from different files.
 */
#include "window_fixture.h"

#include "dialogs/formation_selector.h"
#include "dialogs/style_holder.h"
#include "model/tokens.h"
#include "storage/playbook_format.h"

#include <filesystem>
#include <functional>

namespace velkaro::testing {
namespace {

// Token i of a step built with `shift` stands at (fileX, fileY), file units.
long fileX(int i, long shift) { return 200 + 250 * i + shift; }
// Token 2 with shift 40 stands at x 200 + 500 + 40 = 740 and y 300 + 200 + 40 = 540.
long fileY(int i, long shift) { return 300 + 100 * i + shift; }

// A play's header and step lines; every step puts the tokens at the same places.
std::vector<std::string> play(long number, const std::string& name, int steps, long shift,
                              const std::string& firstNotes = "")
{
    // stepCount has to agree with the number of step lines added below, so both come from `steps`.
    HeaderData header;
    header.playNumber = number;
    header.stepCount = steps;
    header.showDefense = 1;
    header.name = name;
    header.styles.fill("0");
    std::vector<std::string> lines{buildHeaderLine(header)};
    for (long s = 0; s < steps; ++s) {
        StepLineData step;
        // The stored index counts from 0 while the caption shown to the user counts from 1.
        step.stepIndex = s;
        step.playNumber = number;
        step.stepCaption = std::to_string(s + 1);
        step.name = name;
        // Only the first step carries notes.
        step.notes = s == 0 ? firstNotes : "";
        for (int i = 0; i < fileTokenCount; ++i) {
            step.x[static_cast<size_t>(i)] = fileX(i, shift);
            step.y[static_cast<size_t>(i)] = fileY(i, shift);
        }
        step.styles.fill("0");
        lines.push_back(buildStepLine(step));
    }
    return lines;
}

// The title is the first line and the plays follow in the order given, which is the order the
// lists must show. An empty `plays` writes a playbook with nothing but its title.
void writePlaybook(const std::string& path, const std::string& title, const std::vector<std::vector<std::string>>& plays)
{
    std::vector<std::string> lines{title};
    for (const auto& p : plays)
        lines.insert(lines.end(), p.begin(), p.end());
    writeLines(path, lines);
}

// Shifts of the positions in the files: the playbook's plays, the formation, the defense.
constexpr long BoxShift = 0;
// The shifts must stay different from each other, or a check could pass with the tokens of the
// wrong play.
constexpr long StackShift = 40;
constexpr long SpreadShift = 300;
constexpr long ZoneShift = 600;

class FormationTest : public WindowTest {
protected:
    // start() is left to the tests, as several of them rewrite, rename or remove one of these
    // files first.
    void SetUp() override
    {
        writePlaybook("plays.sit", "Coach Book", {play(1, "Box", 2, BoxShift, "Start"), play(2, "Stack", 1, StackShift)});
        writePlaybook("forms.sit", "Formations", {play(3, "Spread", 1, SpreadShift)});
        writePlaybook("Defense.sit", "Defenses", {play(7, "Zone", 1, ZoneShift)});
    }

    // Runs Reset; `user` acts in the selector.
    void reset(std::function<void(StyleHolder&)> user)
    {
        // Queued before the click, because the click shows the selector and returns only when it
        // has ended.
        platform.modalActions.push_back([user](Form& form) { user(dynamic_cast<StyleHolder&>(form)); });
        w.resetButton.click();
    }

    // Uses the window's own scale, so the results are good only once the window has been started.
    // The comparisons are exact, with no tolerance for rounding.
    double screenX(int i, long shift) { return w.model.scaleX * fileX(i, shift); }
    double screenY(int i, long shift) { return w.model.scaleY * fileY(i, shift); }

    // Tokens first..last stand where a step built with `shift` puts them.
    void expectTokensAt(int first, int last, long shift)
    {
        for (int i = first; i <= last; ++i) {
            EXPECT_EQ(w.tokens[i].Left, screenX(i, shift)) << "token " << i;
            EXPECT_EQ(w.tokens[i].Top, screenY(i, shift)) << "token " << i;
        }
    }
    // Marks first..last stand at a quarter of those places.
    void expectMarksAt(StyleHolder& s, int first, int last, long shift)
    {
        for (int i = first; i <= last; ++i) {
            EXPECT_EQ(s.previewMarks[i].Left, screenX(i, shift) * 0.25) << "mark " << i;
            EXPECT_EQ(s.previewMarks[i].Top, screenY(i, shift) * 0.25) << "mark " << i;
        }
    }
};

// One choice of entries and its expected outcome. The entry numbers are list positions, with 0 for
// "No Change" in every list: the playbook list goes on with Box and Stack, the formation list with
// Spread, the defense list with "Use Above" and Zone. The two shifts say where tokens 0 to 5 and 6
// to 10 must end up.
struct OkCase {
    const char* what;
    int shownPlay;  // play list entry: 0 Box (notes "Start"), 1 Stack (no notes)
    int playbookEntry, formationEntry, defenseEntry;
    bool addToNotes;
    const char* notes;
    long offenseShift, defenseShift;
    // Caption of the edit button just after OK: "EDIT" when the choices changed nothing, "SAVE"
    // when the step was marked as changed.
    const char* editModeAtOk;
};

class FormationOkTest : public FormationTest, public ::testing::WithParamInterface<OkCase> {};

TEST_P(FormationOkTest, OkPlacesTheBallAndPlayersAndWritesTheNotes)
{
    const OkCase& c = GetParam();
    start();
    w.playBox.setListIndex(c.shownPlay);
    // Drops what starting and choosing the play may have reported, so the last check speaks for
    // Reset alone.
    platform.messages.clear();
    // Dragged but unsaved: the selector starts from the stored step.
    w.tokens[3].move(15, 15);
    // Tokens from 11 up are not part of a formation; their places are kept here to show that OK
    // leaves them alone.
    std::vector<std::pair<double, double>> cones;
    for (int i = 11; i <= TokenMax; ++i)
        cones.emplace_back(w.tokens[i].Left, w.tokens[i].Top);

    std::string editModeAtOk;
    reset([&](StyleHolder& s) {
        // Set in both directions, so the case does not depend on the box's initial state.
        s.addToNotesBox.setValue(c.addToNotes ? 1 : 0);
        s.formationLists[0].setListIndex(c.playbookEntry);
        s.formationLists[1].setListIndex(c.formationEntry);
        s.formationLists[2].setListIndex(c.defenseEntry);
        s.formationOkButton.click();
        // Has to be read inside the callback: once Reset has finished the caption is "SAVE" in
        // every case, and the difference between the cases is gone.
        editModeAtOk = w.editSaveButton.Caption;
    });

    expectTokensAt(0, 5, c.offenseShift);
    expectTokensAt(6, 10, c.defenseShift);
    // The labels of players 1 to 5 must follow their tokens; the ball, token 0, is left out.
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(w.uniformLabels[k].Left, w.tokens[k].Left) << "number label " << k;
    for (int i = 11; i <= TokenMax; ++i) {
        EXPECT_EQ(w.tokens[i].Left, cones[static_cast<size_t>(i - 11)].first) << "token " << i;
        EXPECT_EQ(w.tokens[i].Top, cones[static_cast<size_t>(i - 11)].second) << "token " << i;
    }
    EXPECT_EQ(w.notesBox.text(), c.notes);
    EXPECT_EQ(editModeAtOk, c.editModeAtOk);
    EXPECT_EQ(w.editSaveButton.Caption, "SAVE") << "Reset leaves the step changed";
    EXPECT_EQ(w.playbookTitle(), "Coach Book");
    EXPECT_TRUE(platform.messages.empty());
}

// Notes grow only by names from the formation and defense files, and only with addToNotes. "Start"
// plus Zone gives "Start : Zone Defense", while empty notes take "Spread Formation" without a
// separator. A playbook play moves all eleven tokens but adds no name, and a formation chosen as
// well overrides its positions. "Use Above" keeps the defenders that came with the choice above
// it, yet still marks the step as changed.
INSTANTIATE_TEST_SUITE_P(
    Choices, FormationOkTest,
    ::testing::Values(
        OkCase{"NoChange", 0, 0, 0, 0, true, "Start", BoxShift, BoxShift, "EDIT"},
        OkCase{"FormationUseAboveIntoEmptyNotes", 1, 0, 1, 1, true, "Spread Formation", SpreadShift, SpreadShift,
               "SAVE"},
        OkCase{"UseAboveOnlyMarksTheStep", 0, 0, 0, 1, true, "Start", BoxShift, BoxShift, "SAVE"},
        OkCase{"DefenseAfterNotes", 0, 0, 0, 2, true, "Start : Zone Defense", BoxShift, ZoneShift, "SAVE"},
        OkCase{"DefenseNotAddedLeavesNotes", 0, 0, 0, 2, false, "Start", BoxShift, ZoneShift, "SAVE"},
        OkCase{"FormationAndDefense", 1, 0, 1, 2, true, "Spread Formation : Zone Defense", SpreadShift, ZoneShift,
               "SAVE"},
        OkCase{"PlaybookPlayAddsNoName", 0, 2, 0, 0, true, "Start", StackShift, StackShift, "SAVE"},
        OkCase{"FormationFileWinsOverPlaybook", 0, 2, 1, 0, false, "Start", SpreadShift, SpreadShift, "SAVE"}),
    [](const ::testing::TestParamInfo<OkCase>& info) { return std::string(info.param.what); });

TEST_F(FormationTest, ListsHoldNoChangeThenThePlaysInFileOrder)
{
    // The second formation's header names no number: it takes the one before it.
    writePlaybook("forms.sit", "Formations", {play(3, "Spread", 1, SpreadShift), {"-1|1| 0| 0|Loose| 5| 0|"}});
    start();
    reset([&](StyleHolder& s) {
        const struct {
            int list;
            std::vector<std::string> items;
            std::vector<long> plays;  // item data from entry 1 on (entry 1 of the defense list is "Use Above")
        } lists[] = {{0, {"No Change", "Box", "Stack"}, {1, 2}},
                     {1, {"No Change", "Spread", "Loose"}, {3, 3}},
                     {2, {"No Change", "Use Above", "Zone"}, {0, 7}}};
        // The item data is checked from entry 1 on, since entry 0 is "No Change" in each list. In
        // the formation list Spread and Loose both carry 3, because a header without a number of
        // its own repeats the one before.
        for (const auto& l : lists) {
            ComboBox& list = s.formationLists[l.list];
            EXPECT_EQ(list.items(), l.items) << "list " << l.list;
            for (size_t e = 0; e < l.plays.size(); ++e)
                EXPECT_EQ(list.itemData(static_cast<int>(e) + 1), l.plays[e]) << "list " << l.list;
            EXPECT_EQ(list.listIndex(), 0) << "list " << l.list;
        }
        EXPECT_TRUE(s.previewArmed);
        s.formationCancelButton.click();
    });
    expectTokensAt(0, 10, BoxShift);
    EXPECT_EQ(w.notesBox.text(), "Start");
}

TEST_F(FormationTest, ViewMovesOnlyThePreviewMarksAndCancelKeepsTheStep)
{
    start();
    reset([&](StyleHolder& s) {
        EXPECT_EQ(s.Caption, "Formation Selector");
        EXPECT_TRUE(s.formationPanel.Visible);
        expectMarksAt(s, 0, 10, BoxShift);

        s.formationLists[1].setListIndex(1);
        // A formation brings its own defenders, so all eleven marks move; the defense chosen next
        // then replaces only marks 6 to 10.
        expectMarksAt(s, 0, 10, SpreadShift);
        s.formationLists[2].setListIndex(2);
        expectMarksAt(s, 0, 5, SpreadShift);
        expectMarksAt(s, 6, 10, ZoneShift);

        // Nothing on the court moved and the model holds the shown step again.
        expectTokensAt(0, 10, BoxShift);
        // Previewing reads other plays, so the model is checked as well as the visible tokens:
        // left with a previewed step, it would give Cancel the wrong positions to return to.
        EXPECT_EQ(w.model.stepPlaces[4].left, screenX(4, BoxShift));
        EXPECT_EQ(w.notesBox.text(), "Start");
        EXPECT_EQ(w.playbookTitle(), "Coach Book");
        s.formationCancelButton.click();
    });
    expectTokensAt(0, 10, BoxShift);
    EXPECT_EQ(w.notesBox.text(), "Start");
    EXPECT_EQ(w.editSaveButton.Caption, "SAVE") << "Cancel still leaves the step changed";
}

TEST_F(FormationTest, FormationFilesAreFoundWhateverTheirLetterCase)
{
    // Both files get a spelling other than the fixture's, one all in capitals and one all in small
    // letters.
    std::filesystem::rename("forms.sit", "FORMS.SIT");
    std::filesystem::rename("Defense.sit", "defense.sit");
    start();
    reset([&](StyleHolder& s) {
        ASSERT_EQ(s.formationLists[1].listCount(), 2);
        ASSERT_EQ(s.formationLists[2].listCount(), 3);
        s.formationLists[1].setListIndex(1);
        s.formationLists[2].setListIndex(2);
        s.formationOkButton.click();
    });
    expectTokensAt(0, 5, SpreadShift);
    expectTokensAt(6, 10, ZoneShift);
    EXPECT_TRUE(platform.messages.empty());
    // The lookup must use the file that is there and not create a second one under another
    // spelling.
    EXPECT_FALSE(std::filesystem::exists("Forms.sit"));
}

TEST_F(FormationTest, MissingDefenseFileLeavesItsListEmptyAndTheOthersWork)
{
    std::filesystem::remove("Defense.sit");
    start();
    reset([&](StyleHolder& s) {
        // Without its file the list lacks even the fixed entries "No Change" and "Use Above".
        EXPECT_EQ(s.formationLists[2].listCount(), 0);
        s.formationLists[2].dropDown();
        EXPECT_TRUE(platform.messages.empty()) << "an empty list drops down silently";
        s.formationLists[1].setListIndex(1);
        s.formationOkButton.click();
    });
    // With no defense to choose, the defenders of the Spread formation are used, hence one shift
    // for all eleven tokens.
    expectTokensAt(0, 10, SpreadShift);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(FormationTest, ListsWithOnlyNoChangeExplainHowToFillThem)
{
    // Both files keep a title but no plays, so their lists hold the single entry "No Change",
    // which is what brings up the explanation.
    writePlaybook("plays.sit", "Empty Book", {});
    writePlaybook("forms.sit", "Formations", {});
    start();
    platform.messages.clear();
    reset([&](StyleHolder& s) {
        for (int k = 0; k <= 2; ++k)
            s.formationLists[k].dropDown();
        s.formationCancelButton.click();
    });
    // Two messages for three lists, in the order they were dropped down.
    const std::vector<std::string> expected = {
        "You have not added any plays to this playfile yet.",
        "To create a formation file use the menu File>New Playbook file.  Name the file forms.sit and create plays "
        "with only 1 step.  The first step should be the formation.  The position of the defensive players will be "
        "used if you don't make a defensive formation selection below. Reopen your playfile using File>Open "
        "Playbook file.  The default playbook file is plays.sit",
    };
    EXPECT_EQ(platform.messageTexts(), expected) << "the defense list always holds two entries";
}

TEST_F(FormationTest, WithoutPlaysTheOpenPlaybooksTitleComesBack)
{
    writePlaybook("plays.sit", "Empty Book", {});
    start();
    platform.messages.clear();
    reset([&](StyleHolder& s) {
        s.formationLists[1].setListIndex(1);
        // The formation comes from another playbook file with a title of its own; the window must
        // show the open playbook's title again after each choice, not just after OK.
        EXPECT_EQ(w.playbookTitle(), "Empty Book");
        s.formationLists[2].setListIndex(2);
        s.formationOkButton.click();
    });
    EXPECT_EQ(w.playbookTitle(), "Empty Book");
    // The choices also work when the open playbook has no play to start from.
    expectTokensAt(0, 5, SpreadShift);
    expectTokensAt(6, 10, ZoneShift);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(FormationTest, HelpIconExplainsTheSelector)
{
    start();
    reset([&](StyleHolder& s) {
        s.selectorHelpButton.mouseMove({});
        EXPECT_EQ(w.statusLine.Caption, "Click for help");
        s.selectorHelpButton.click();
        s.formationCancelButton.click();
    });
    // The hint goes to the main window's status line, so the click is the only thing that opens a
    // message.
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              "Choose an existing play to copy the starting offensive and defensive formations for the current "
              "play.  Velkaro maintains an offensive and defensive file for storing common formations.  You can "
              "optionally choose a starting formation from either of these files.  To edit your formation files "
              "use the pulldown list above the Playbook Listbox.");
}

} // namespace
} // namespace velkaro::testing
