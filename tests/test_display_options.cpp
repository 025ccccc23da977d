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

class DisplayOptionsTest : public PathsTest {
protected:
    CheckBox& box(int index) { return w.chkQuiz1[index]; }

    // What drawing the court afresh at the panel's size leaves on the canvas.
    std::vector<Primitive> courtAlone(bool fullCourt) const
    {
        RecordingCanvas reference;
        drawCourt(reference, w.panelField.Width, w.panelField.Height, fullCourt);
        return reference.primitives();
    }
};

TEST_F(DisplayOptionsTest, ShowDefenseShowsOrHidesTheDefendersAndMarksTheStepChanged)
{
    startWith(playbookWith(TwoSteps, {1, 5}));
    for (int k = 6; k <= 10; ++k)
        ASSERT_TRUE(w.imgInfielder[k].Visible) << k;

    box(0).setValue(0);
    for (int k = 6; k <= 10; ++k)
        EXPECT_FALSE(w.imgInfielder[k].Visible) << k;
    EXPECT_EQ(w.EditMode(), "SAVE");

    box(0).setValue(1);
    for (int k = 6; k <= 10; ++k)
        EXPECT_TRUE(w.imgInfielder[k].Visible) << k;
}

TEST_F(DisplayOptionsTest, FullCourtTurnsShownPathsOffAndRedrawsTheCourt)
{
    startWith(playbookWith(TwoSteps));
    pressLines();
    ASSERT_FALSE(canvas.primitives().empty());

    box(1).setValue(1);
    EXPECT_EQ(box(1).value(), 1);
    EXPECT_EQ(linesButton().Caption, "Lines");
    EXPECT_FALSE(w.panelLineControl.Visible);
    EXPECT_EQ(w.EditMode(), "SAVE");
    EXPECT_EQ(canvas.primitives(), courtAlone(true));

    // Back to the half court: the paths do not come back.
    box(1).setValue(0);
    EXPECT_EQ(linesButton().Caption, "Lines");
    EXPECT_EQ(canvas.primitives(), courtAlone(false));
}

TEST_F(DisplayOptionsTest, FullCourtWithoutPathsOnlyRedraws)
{
    startWith(playbookWith(TwoSteps));
    box(1).setValue(1);

    EXPECT_EQ(canvas.primitives(), courtAlone(true));
    EXPECT_EQ(linesButton().Caption, "Lines");
    EXPECT_EQ(w.EditMode(), "SAVE");
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(DisplayOptionsTest, LoadingAPlayTakesItsCourtAndDefenseWithoutMarkingAChange)
{
    startWith(playbookWith(TwoSteps, {0, 5, 1}));

    EXPECT_EQ(box(1).value(), 1);
    EXPECT_EQ(box(0).value(), 0);
    EXPECT_EQ(canvas.primitives(), courtAlone(true));
    EXPECT_EQ(w.EditMode(), "EDIT");
}

TEST_F(DisplayOptionsTest, CheckingAutoUpdateExplainsIt)
{
    startWith(playbookWith(TwoSteps));
    box(2).setValue(0);
    EXPECT_TRUE(platform.messages.empty());

    box(2).setValue(1);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              "Automatic update is on.  When editing players start at the lowest step in which a player occupies "
              "a position on the court that you want to change.  Auto Update will search all remaining steps for "
              "instances where that player is in the same position and will automatically move player into the "
              "new position.  Auto Update will not move player in previous steps.");
    EXPECT_EQ(platform.messages[0].title, "");
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(w.EditMode(), "EDIT");
}

TEST_F(DisplayOptionsTest, UniformNumbersActOnAllFivePlayersWhateverTheCount)
{
    startWith(playbookWith(TwoSteps, {0, 3}));
    ASSERT_FALSE(w.imgInfielder[2].Visible);  // number 4 is not among three players

    box(4).setValue(1);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_TRUE(w.lblFielder[k].Visible) << k;
        EXPECT_FALSE(w.imgInfielder[k].Visible) << k;
    }

    box(4).setValue(0);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_FALSE(w.lblFielder[k].Visible) << k;
        EXPECT_TRUE(w.imgInfielder[k].Visible) << k;
    }
}

TEST_F(DisplayOptionsTest, CombineMarksTheStepChangedAndThickWaitsForTheNextDrawing)
{
    startWith(playbookWith(TwoSteps));
    canvas.forget();

    box(6).setValue(1);
    EXPECT_EQ(w.EditMode(), "EDIT");
    EXPECT_TRUE(canvas.primitives().empty());

    box(5).setValue(1);
    EXPECT_EQ(w.EditMode(), "SAVE");
}

TEST_F(DisplayOptionsTest, ShowDefenseOfTheLinesRedrawsThePaths)
{
    startWith(playbookWith(TwoSteps));
    pressLines();
    canvas.forget();

    box(3).setValue(1);
    EXPECT_EQ(linesButton().Caption, "Off");
    bool playerPath = false;
    for (const auto& p : canvas.primitives())
        playerPath |= p.kind == Primitive::Kind::Line && p.x1 == 1180 && p.x2 == 1680 && p.y1 == 3180;
    EXPECT_TRUE(playerPath);
}

TEST_F(DisplayOptionsTest, AFailingActionRedrawsTheCourt)
{
    startWith(playbookWith(TwoSteps));
    box(2).setValue(0);
    const int clears = canvas.clearCount();
    platform.onMessage = [](const ShownMessage&) { throw std::runtime_error("the box cannot be shown"); };

    box(2).setValue(1);
    EXPECT_EQ(canvas.clearCount(), clears + 1);
    EXPECT_EQ(canvas.primitives(), courtAlone(false));
}

TEST_F(DisplayOptionsTest, ClosingTheLineControlsShowsTheNotesLabel)
{
    startWith(playbookWith(TwoSteps));
    pressLines();
    w.lblNotes.Visible = false;

    w.Image6.click();
    EXPECT_FALSE(w.panelLineControl.Visible);
    EXPECT_TRUE(w.lblNotes.Visible);
}

} // namespace
} // namespace velkaro::testing
