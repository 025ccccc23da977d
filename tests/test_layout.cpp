#include "window_fixture.h"

#include "court/court_drawing.h"
#include "court/court_view.h"
#include "court/layout.h"
#include "model/play_model.h"

#include <cmath>

namespace velkaro::testing {
namespace {

// Token i of the step stands at (1531 + 211 i, 397 + 199 i) in file units: values that
// do not all survive a multiply-then-divide at every scale.
long fileX(int i) { return 1531 + 211 * i; }
long fileY(int i) { return 397 + 199 * i; }

std::string stepLine()
{
    std::string line = "0:0:7|1|0|Box Set|Start|";
    for (int i = 0; i <= TokenMax; ++i)
        line += std::to_string(fileX(i)) + "|" + std::to_string(fileY(i)) + "|";
    return line;
}

class LayoutTest : public WindowTest {
protected:
    void SetUp() override
    {
        writeLines("plays.sit", {"Team Plays", "-1:0:7|1| 1| 0|Box Set| 5| 8|", stepLine()});
        start();
    }

    // The window system changes the window's size.
    void resize(double width, double height)
    {
        w.Width = width;
        w.Height = height;
        w.onResize();
    }

    // The scale in force before the next resize is read from the court's size.
    void setScaleInForce(double s0)
    {
        w.panelField.Width = ReferenceCourtWidth * s0;
        w.panelField.Height = ReferenceCourtHeight * s0;
    }
};

TEST_F(LayoutTest, SmallerWindowSpringsBackToTheMinimumSize)
{
    resize(5000, 3000);
    EXPECT_EQ(w.Width, 9500);
    EXPECT_EQ(w.Height, 6300);
    resize(9501, 6299);
    EXPECT_EQ(w.Width, 9501);
    EXPECT_EQ(w.Height, 6300);
}

TEST_F(LayoutTest, CourtScaleFollowsTheWindowUnlessAKeepRuleApplies)
{
    const struct {
        const char* rule;
        double s0, W, H;
        double scale, courtWidth;
        bool listShown;
    } cases[] = {
        // The court is as large as the space allows, limited by the width or the height.
        {"width limits", 1, 12000, 12000, 8940.0 / 6345, 8940, false},
        {"height limits", 1, 20000, 8000, 7560.0 / 5235, 7560.0 / 5235 * 6345, true},
        // The width of the space is within 5 % of the scale in force.
        {"5% by width", 1, 9700, 9000, 1, 6345, false},
        // The height of the space is within 5 % of the scale in force.
        {"5% by height", 0.8, 14000, 7000, 0.8, 0.8 * 6345, true},
        // Near the design size for the scale in force: keep it, with the snap width.
        {"snap", 1, 9800, 6500, 1, 6330, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        setScaleInForce(c.s0);
        resize(c.W, c.H);
        EXPECT_NEAR(w.model.ScaleX, c.scale, 1e-9);
        EXPECT_EQ(w.model.ScaleY, w.model.ScaleX);
        EXPECT_NEAR(w.panelField.Width, c.courtWidth, 1e-6);
        EXPECT_NEAR(w.panelField.Height, c.scale * 5235, 1e-6);
        EXPECT_TRUE(w.panelField.Visible);
        EXPECT_EQ(w.lstPlays.Visible, c.listShown);
        EXPECT_EQ(w.lstPlays.Left, w.panelField.Left + w.panelField.Width + 50);
        // The court stays within the space left for it.
        EXPECT_LE(w.panelField.Width, c.W - w.panelField.Left - 180 + 1e-6);
        EXPECT_LE(w.panelField.Height, c.H - 440 + 1e-6);
    }
}

TEST_F(LayoutTest, PlacesTheControlsForTheWindowSize)
{
    resize(13035, 9150);

    EXPECT_EQ(w.chkQuiz1[0].Top, 7200);
    EXPECT_EQ(w.chkQuiz1[4].Top, 7200);
    EXPECT_EQ(w.chkQuiz1[1].Top, 6960);
    EXPECT_EQ(w.chkQuiz1[2].Top, 6960);
    for (int i : {0, 1, 2, 6})
        EXPECT_EQ(w.cmdSave[i].Top, 7545) << i;
    EXPECT_FALSE(w.cmdSave[0].Visible);
    EXPECT_EQ(w.cmdExit.Left, 2040);
    EXPECT_EQ(w.cmdExit.Top, 7545);
    EXPECT_EQ(w.panelLineControl.Top, 3225);
    EXPECT_EQ(w.panelSituations[0].Width, 12835);
    EXPECT_EQ(w.panelSituations[0].Height, 8700);
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(w.SSSketch[i].Top, 6350) << i;
    EXPECT_EQ(w.lblStatusLine.Left, 45);
    EXPECT_EQ(w.lblStatusLine.Top, 8135);
    EXPECT_EQ(w.pctLineUp[51].Top, 8075);
    EXPECT_EQ(w.pctLineUp[51].Left, 12035);
    EXPECT_EQ(w.pctLineUp[50].Top, 8075);
    EXPECT_EQ(w.pctLineUp[50].Left, 11235);
    // The control panel is the background: the court and the play list lie above it.
    EXPECT_GT(w.panelField.zOrder, w.panelSituations[0].zOrder);
    EXPECT_GT(w.lstPlays.zOrder, w.panelSituations[0].zOrder);
    EXPECT_GT(w.pctLineUp[51].zOrder, w.lblStatusLine.zOrder);

    EXPECT_DOUBLE_EQ(w.lblVelkaro[0].Top, w.panelField.Height - 400);
    EXPECT_DOUBLE_EQ(w.lblVelkaro[0].Left, w.panelField.Width / 2 - 1695.0 / 2 + 20);
    EXPECT_DOUBLE_EQ(w.lblVelkaro[1].Left, w.lblVelkaro[0].Left + 10);
    EXPECT_DOUBLE_EQ(w.lblVelkaro[1].Top, w.lblVelkaro[0].Top + 10);
    EXPECT_DOUBLE_EQ(w.lblBench.Left, w.model.ScaleX * 270);
    EXPECT_DOUBLE_EQ(w.lblBench.Top, w.model.ScaleY * 4350);
}

TEST_F(LayoutTest, NotesBoxTakesTheSpaceTheControlPanelLeaves)
{
    const struct {
        bool lineControls;
        const char* playersCaption;
        double H;
        double top, height;
        bool notesShown, sketchShown, labelShown;
    } cases[] = {
        {false, "Players", 9150, 3325, 2925, true, true, true},
        {false, "Players", 6300, 3275, 735, true, false, true},
        {false, "Notes", 12000, 4120, 4980, true, true, true},
        {false, "Notes", 6300, 4120, 100, false, false, true},
        {true, "Players", 12000, 4780, 4320, true, true, true},
        {true, "Players", 6300, 4780, 100, false, true, false},
        {false, "Other", 9150, 3275, 2975, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.playersCaption << (c.lineControls ? " with lines, " : ", ") << c.H);
        w.panelLineControl.Visible = c.lineControls;
        w.cmdSave[6].Caption = c.playersCaption;
        for (int i = 0; i <= 4; ++i)
            w.SSSketch[i].Visible = true;
        w.lblNotes.Visible = true;

        resize(13035, c.H);

        EXPECT_EQ(w.txtSituations.Top, c.top);
        EXPECT_EQ(w.txtSituations.Height, c.height);
        EXPECT_EQ(w.txtSituations.Visible, c.notesShown);
        EXPECT_EQ(w.SSSketch[4].Visible, c.sketchShown);
        EXPECT_EQ(w.lblNotes.Visible, c.labelShown);
    }
}

TEST_F(LayoutTest, MakeCourtClearsAndDrawsHalfOrFullCourtAtThePanelSize)
{
    for (int full : {0, 1}) {
        SCOPED_TRACE(full ? "full court" : "half court");
        auto handler = std::move(w.chkQuiz1[1].onClick);
        w.chkQuiz1[1].onClick = nullptr;
        w.chkQuiz1[1].setValue(full);
        w.chkQuiz1[1].onClick = std::move(handler);
        w.panelField.Width = 7000;
        w.panelField.Height = 5500;
        w.panelField.Picture = "left over";
        canvas.line(1, 2, 3, 4);  // a sketch on the court
        const int clears = canvas.clearCount();

        MakeCourt(w);

        RecordingCanvas expected;
        drawCourt(expected, 7000, 5500, full == 1);
        EXPECT_EQ(canvas.clearCount(), clears + 1);
        EXPECT_EQ(canvas.primitives(), expected.primitives());
        EXPECT_EQ(canvas.width(), 7000);
        EXPECT_EQ(canvas.height(), 5500);
        EXPECT_EQ(canvas.backColour(), w.panelField.BackColor);
        EXPECT_EQ(w.panelField.Picture, "");
    }
}

TEST_F(LayoutTest, TokensKeepTheirPlacesOnTheCourtAtEveryScale)
{
    // Window sizes as a user dragging the corner might produce, each from the last.
    int naiveMisses = 0;
    for (int n = 0; n < 300; ++n) {
        const double W = 9000 + (n * 977) % 12000;
        const double H = 6000 + (n * 613) % 9000;
        resize(W, H);
        SCOPED_TRACE(::testing::Message() << W << " x " << H << ", scale " << w.model.ScaleX);
        ASSERT_FALSE(w.cmdSave[0].Visible);
        for (int i = 0; i <= TokenMax; ++i) {
            const Image& token = w.imgInfielder[i];
            ASSERT_EQ(toFileUnits(token.Left, w.model.ScaleX), fileX(i)) << "token " << i;
            ASSERT_EQ(toFileUnits(token.Top, w.model.ScaleY), fileY(i)) << "token " << i;
            naiveMisses += std::floor(token.Left / w.model.ScaleX) != fileX(i);
            naiveMisses += std::floor(token.Top / w.model.ScaleY) != fileY(i);
        }
        for (int k = 1; k <= 5; ++k) {
            ASSERT_EQ(w.lblFielder[k].Left, w.imgInfielder[k].Left);
            ASSERT_EQ(w.lblFielder[k].Top, w.imgInfielder[k].Top);
        }
    }
    // The sweep reaches scales where dividing back naively loses a unit.
    EXPECT_GT(naiveMisses, 0);
}

TEST_F(LayoutTest, ResizeKeepsAStepWithUnsavedChanges)
{
    w.imgInfielder[1].move(w.model.ScaleX * 2222, w.model.ScaleY * 3333);
    w.lblFielder[1].move(w.imgInfielder[1].Left, w.imgInfielder[1].Top);
    w.EditMode() = "SAVE";

    resize(20000, 12000);

    EXPECT_EQ(w.EditMode(), "SAVE");
    EXPECT_DOUBLE_EQ(w.imgInfielder[1].Left, w.model.ScaleX * 2222);
    EXPECT_DOUBLE_EQ(w.imgInfielder[1].Top, w.model.ScaleY * 3333);
    EXPECT_EQ(w.lblFielder[1].Left, w.imgInfielder[1].Left);
    // What the step held in the file is rescaled too, so the save still sees the change.
    EXPECT_DOUBLE_EQ(w.model.StepPos[1][1], w.model.ScaleX * fileX(1));
    EXPECT_DOUBLE_EQ(w.imgInfielder[2].Left, w.model.ScaleX * fileX(2));
}

} // namespace
} // namespace velkaro::testing
