/*
 * Drives the check boxes that change how a play is shown and looks at the effect on the tokens,
 * the canvas and the buttons. A test loads a small playbook with startWith, sets a box with
 * setValue, which runs the box's action, and then compares the recorded drawing or the captions.
 * The caption of editSaveButton tells whether the step counts as changed: "SAVE" if it does,
 * "EDIT" if not.
 */
#include "paths_fixture.h"

#include "court/court_drawing.h"

#include <stdexcept>

namespace velkaro::testing {
namespace {

// Player 1 moves 500 to the right; the defenders stand in their row.
const std::vector<PlayStep> TwoSteps = {
    {{{0, {300, 300}}, {1, {1000, 3000}}}, {}},
    {{{0, {300, 300}}, {1, {1500, 3000}}}, {}},
};

// Adds a reference drawing to the paths fixture, so that a test can tell a bare court from one
// with paths still on it.
class DisplayOptionsTest : public PathsTest {
protected:
    // What drawing the court afresh at the panel's size leaves on the canvas.
    std::vector<Primitive> courtAlone(bool fullCourt) const
    {
        // A separate canvas keeps the reference out of the recording under test. The panel's size
        // is read at the time of the call, so the result fits the panel as it then is.
        RecordingCanvas reference;
        drawCourt(reference, w.courtPanel.Width, w.courtPanel.Height, fullCourt);
        return reference.primitives();
    }
};

TEST_F(DisplayOptionsTest, ShowDefenseShowsOrHidesTheDefendersAndMarksTheStepChanged)
{
    // The leading 1 loads the play with its defenders, tokens 6 to 10, showing; otherwise hiding
    // them would prove nothing.
    startWith(playbookWith(TwoSteps, {1, 5}));
    for (int k = 6; k <= 10; ++k)
        ASSERT_TRUE(w.tokens[k].Visible) << k;

    w.showDefenseBox.setValue(0);
    for (int k = 6; k <= 10; ++k)
        EXPECT_FALSE(w.tokens[k].Visible) << k;
    EXPECT_EQ(w.editSaveButton.Caption, "SAVE");

    w.showDefenseBox.setValue(1);
    for (int k = 6; k <= 10; ++k)
        EXPECT_TRUE(w.tokens[k].Visible) << k;
}

TEST_F(DisplayOptionsTest, FullCourtTurnsShownPathsOffAndRedrawsTheCourt)
{
    startWith(playbookWith(TwoSteps));
    pressLines();
    ASSERT_FALSE(canvas.primitives().empty());

    w.fullCourtBox.setValue(1);
    EXPECT_EQ(w.fullCourtBox.value(), 1);
    EXPECT_EQ(linesButton().Caption, "Lines");
    EXPECT_FALSE(w.lineControlsFrame.Visible);
    EXPECT_EQ(w.editSaveButton.Caption, "SAVE");
    // The whole list must equal the bare court's, so a single path line left over would fail here.
    EXPECT_EQ(canvas.primitives(), courtAlone(true));

    // Back to the half court: the paths do not come back.
    w.fullCourtBox.setValue(0);
    EXPECT_EQ(linesButton().Caption, "Lines");
    EXPECT_EQ(canvas.primitives(), courtAlone(false));
}

TEST_F(DisplayOptionsTest, FullCourtWithoutPathsOnlyRedraws)
{
    startWith(playbookWith(TwoSteps));
    w.fullCourtBox.setValue(1);

    EXPECT_EQ(canvas.primitives(), courtAlone(true));
    EXPECT_EQ(linesButton().Caption, "Lines");
    EXPECT_EQ(w.editSaveButton.Caption, "SAVE");
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(DisplayOptionsTest, LoadingAPlayTakesItsCourtAndDefenseWithoutMarkingAChange)
{
    // The first value, 0, hides the defense and the third, 1, selects the full court. Loading sets
    // both boxes, yet the caption must stay "EDIT", because nothing was edited by the user.
    startWith(playbookWith(TwoSteps, {0, 5, 1}));

    EXPECT_EQ(w.fullCourtBox.value(), 1);
    EXPECT_EQ(w.showDefenseBox.value(), 0);
    EXPECT_EQ(canvas.primitives(), courtAlone(true));
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
}

TEST_F(DisplayOptionsTest, CheckingAutoUpdateExplainsIt)
{
    startWith(playbookWith(TwoSteps));
    // Clearing the box first makes the later setValue(1) a real change, and shows that switching
    // the option off brings up no message.
    w.autoUpdateBox.setValue(0);
    EXPECT_TRUE(platform.messages.empty());

    w.autoUpdateBox.setValue(1);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              "Automatic update is on.  When editing players start at the lowest step in which a player occupies "
              "a position on the court that you want to change.  Auto Update will search all remaining steps for "
              "instances where that player is in the same position and will automatically move player into the "
              "new position.  Auto Update will not move player in previous steps.");
    EXPECT_EQ(platform.messages[0].title, "");
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::Ok);
    // Automatic update is a way of editing and not part of the step, so switching it leaves
    // nothing to save.
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
}

TEST_F(DisplayOptionsTest, UniformNumbersActOnAllFivePlayersWhateverTheCount)
{
    // With three players token 2 starts hidden. It must still get its number label, and its
    // picture must appear when the numbers go off again, which shows that the count is not
    // consulted.
    startWith(playbookWith(TwoSteps, {0, 3}));
    ASSERT_FALSE(w.tokens[2].Visible);  // number 4 is not among three players

    w.uniformNumbersBox.setValue(1);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_TRUE(w.uniformLabels[k].Visible) << k;
        EXPECT_FALSE(w.tokens[k].Visible) << k;
    }

    w.uniformNumbersBox.setValue(0);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_FALSE(w.uniformLabels[k].Visible) << k;
        EXPECT_TRUE(w.tokens[k].Visible) << k;
    }
}

TEST_F(DisplayOptionsTest, CombineMarksTheStepChangedAndThickWaitsForTheNextDrawing)
{
    startWith(playbookWith(TwoSteps));
    // Emptying the record after loading means that anything found later was drawn by the boxes.
    canvas.forget();

    // Thick is tried before Combine because Combine turns the caption to "SAVE", which would hide
    // whether Thick had changed it.
    w.thickBox.setValue(1);
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
    EXPECT_TRUE(canvas.primitives().empty());

    w.combineBox.setValue(1);
    EXPECT_EQ(w.editSaveButton.Caption, "SAVE");
}

TEST_F(DisplayOptionsTest, ShowDefenseOfTheLinesRedrawsThePaths)
{
    startWith(playbookWith(TwoSteps));
    pressLines();
    canvas.forget();

    w.lineDefenseBox.setValue(1);
    EXPECT_EQ(linesButton().Caption, "Off");
    bool playerPath = false;
    // The path runs 180 to the right of and below the positions in TwoSteps: x goes from 1000 +
    // 180 to 1500 + 180, at y = 3000 + 180. One matching line among the court's marks is enough.
    for (const auto& p : canvas.primitives())
        playerPath |= p.kind == Primitive::Kind::Line && p.x1 == 1180 && p.x2 == 1680 && p.y1 == 3180;
    EXPECT_TRUE(playerPath);
}

TEST_F(DisplayOptionsTest, AFailingActionRedrawsTheCourt)
{
    startWith(playbookWith(TwoSteps));
    // The box is cleared before the throwing handler is set, so the next setValue(1) is the change
    // that brings up the message and fails.
    w.autoUpdateBox.setValue(0);
    const int clears = canvas.clearCount();
    platform.onMessage = [](const ShownMessage&) { throw std::runtime_error("the box cannot be shown"); };

    w.autoUpdateBox.setValue(1);
    // The exception must not leave setValue; the action ends with one clearing of the canvas and a
    // fresh half court.
    EXPECT_EQ(canvas.clearCount(), clears + 1);
    EXPECT_EQ(canvas.primitives(), courtAlone(false));
}

TEST_F(DisplayOptionsTest, ClosingTheLineControlsShowsTheNotesLabel)
{
    startWith(playbookWith(TwoSteps));
    pressLines();
    // The label is hidden by hand so that the test fails unless closing the controls shows it
    // again.
    w.notesLabel.Visible = false;

    w.closeLineControlsButton.click();
    EXPECT_FALSE(w.lineControlsFrame.Visible);
    EXPECT_TRUE(w.notesLabel.Visible);
}

} // namespace
} // namespace velkaro::testing
