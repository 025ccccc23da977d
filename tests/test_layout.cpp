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
        w.courtPanel.Width = ReferenceCourtWidth * s0;
        w.courtPanel.Height = ReferenceCourtHeight * s0;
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
        EXPECT_NEAR(w.model.scaleX, c.scale, 1e-9);
        EXPECT_EQ(w.model.scaleY, w.model.scaleX);
        EXPECT_NEAR(w.courtPanel.Width, c.courtWidth, 1e-6);
        EXPECT_NEAR(w.courtPanel.Height, c.scale * 5235, 1e-6);
        EXPECT_TRUE(w.courtPanel.Visible);
        EXPECT_EQ(w.playList.Visible, c.listShown);
        EXPECT_EQ(w.playList.Left, w.courtPanel.Left + w.courtPanel.Width + 50);
        // The court stays within the space left for it.
        EXPECT_LE(w.courtPanel.Width, c.W - w.courtPanel.Left - 180 + 1e-6);
        EXPECT_LE(w.courtPanel.Height, c.H - 440 + 1e-6);
    }
}

TEST_F(LayoutTest, PlacesTheControlsForTheWindowSize)
{
    resize(13035, 9150);

    EXPECT_EQ(w.showDefenseBox.Top, 7200);
    EXPECT_EQ(w.uniformNumbersBox.Top, 7200);
    EXPECT_EQ(w.fullCourtBox.Top, 6960);
    EXPECT_EQ(w.autoUpdateBox.Top, 6960);
    for (const Button* b : {&w.editSaveButton, &w.resetButton, &w.linesButton, &w.playersButton})
        EXPECT_EQ(b->Top, 7545) << b->name();
    EXPECT_FALSE(w.editSaveButton.Visible);
    EXPECT_EQ(w.exitButton.Left, 2040);
    EXPECT_EQ(w.exitButton.Top, 7545);
    EXPECT_EQ(w.lineControlsFrame.Top, 3225);
    EXPECT_EQ(w.controlPanel.Width, 12835);
    EXPECT_EQ(w.controlPanel.Height, 8700);
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(w.penTools[i].Top, 6350) << i;
    EXPECT_EQ(w.statusLine.Left, 45);
    EXPECT_EQ(w.statusLine.Top, 8135);
    EXPECT_EQ(w.lowerStepForwardButton.Top, 8075);
    EXPECT_EQ(w.lowerStepForwardButton.Left, 12035);
    EXPECT_EQ(w.lowerStepBackButton.Top, 8075);
    EXPECT_EQ(w.lowerStepBackButton.Left, 11235);
    // The control panel is the background: the court and the play list lie above it.
    EXPECT_GT(w.courtPanel.zOrder, w.controlPanel.zOrder);
    EXPECT_GT(w.playList.zOrder, w.controlPanel.zOrder);
    EXPECT_GT(w.lowerStepForwardButton.zOrder, w.statusLine.zOrder);

    EXPECT_DOUBLE_EQ(w.watermark.Top, w.courtPanel.Height - 400);
    EXPECT_DOUBLE_EQ(w.watermark.Left, w.courtPanel.Width / 2 - 1695.0 / 2 + 20);
    EXPECT_DOUBLE_EQ(w.watermarkShadow.Left, w.watermark.Left + 10);
    EXPECT_DOUBLE_EQ(w.watermarkShadow.Top, w.watermark.Top + 10);
    EXPECT_DOUBLE_EQ(w.benchLabel.Left, w.model.scaleX * 270);
    EXPECT_DOUBLE_EQ(w.benchLabel.Top, w.model.scaleY * 4350);
}

TEST_F(LayoutTest, NotesBoxTakesTheSpaceTheControlPanelLeaves)
{
    const struct {
        bool lineControls;
        bool countsShown;
        double H;
        double top, height;
        bool notesShown, sketchShown, labelShown;
    } cases[] = {
        {false, false, 9150, 3325, 2925, true, true, true},
        {false, false, 6300, 3275, 735, true, false, true},
        {false, true, 12000, 4120, 4980, true, true, true},
        {false, true, 6300, 4120, 100, false, false, true},
        {true, false, 12000, 4780, 4320, true, true, true},
        {true, false, 6300, 4780, 100, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.countsShown ? "counts" : "notes") << (c.lineControls ? " with lines, " : ", ") << c.H);
        w.lineControlsFrame.Visible = c.lineControls;
        w.setCountsShown(c.countsShown);
        for (int i = 0; i <= 4; ++i)
            w.penTools[i].Visible = true;
        w.notesLabel.Visible = true;

        resize(13035, c.H);

        EXPECT_EQ(w.notesBox.Top, c.top);
        EXPECT_EQ(w.notesBox.Height, c.height);
        EXPECT_EQ(w.notesBox.Visible, c.notesShown);
        EXPECT_EQ(w.penTools[4].Visible, c.sketchShown);
        EXPECT_EQ(w.notesLabel.Visible, c.labelShown);
    }
}

TEST_F(LayoutTest, MakeCourtClearsAndDrawsHalfOrFullCourtAtThePanelSize)
{
    for (int full : {0, 1}) {
        SCOPED_TRACE(full ? "full court" : "half court");
        auto handler = std::move(w.fullCourtBox.onClick);
        w.fullCourtBox.onClick = nullptr;
        w.fullCourtBox.setValue(full);
        w.fullCourtBox.onClick = std::move(handler);
        w.courtPanel.Width = 7000;
        w.courtPanel.Height = 5500;
        w.courtPanel.Picture = "left over";
        canvas.line(1, 2, 3, 4);  // a sketch on the court
        const int clears = canvas.clearCount();

        redrawCourt(w);

        RecordingCanvas expected;
        drawCourt(expected, 7000, 5500, full == 1);
        EXPECT_EQ(canvas.clearCount(), clears + 1);
        EXPECT_EQ(canvas.primitives(), expected.primitives());
        EXPECT_EQ(canvas.width(), 7000);
        EXPECT_EQ(canvas.height(), 5500);
        EXPECT_EQ(canvas.backColour(), w.courtPanel.BackColor);
        EXPECT_EQ(w.courtPanel.Picture, "");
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
        SCOPED_TRACE(::testing::Message() << W << " x " << H << ", scale " << w.model.scaleX);
        ASSERT_FALSE(w.editSaveButton.Visible);
        for (int i = 0; i <= TokenMax; ++i) {
            const Image& token = w.tokens[i];
            ASSERT_EQ(toFileUnits(token.Left, w.model.scaleX), fileX(i)) << "token " << i;
            ASSERT_EQ(toFileUnits(token.Top, w.model.scaleY), fileY(i)) << "token " << i;
            naiveMisses += std::floor(token.Left / w.model.scaleX) != fileX(i);
            naiveMisses += std::floor(token.Top / w.model.scaleY) != fileY(i);
        }
        for (int k = 1; k <= 5; ++k) {
            ASSERT_EQ(w.uniformLabels[k].Left, w.tokens[k].Left);
            ASSERT_EQ(w.uniformLabels[k].Top, w.tokens[k].Top);
        }
    }
    // The sweep reaches scales where dividing back naively loses a unit.
    EXPECT_GT(naiveMisses, 0);
}

TEST_F(LayoutTest, ResizeKeepsAStepWithUnsavedChanges)
{
    w.tokens[1].move(w.model.scaleX * 2222, w.model.scaleY * 3333);
    w.uniformLabels[1].move(w.tokens[1].Left, w.tokens[1].Top);
    w.setStepChanged(true);

    resize(20000, 12000);

    EXPECT_EQ(w.editSaveButton.Caption, "SAVE");
    EXPECT_DOUBLE_EQ(w.tokens[1].Left, w.model.scaleX * 2222);
    EXPECT_DOUBLE_EQ(w.tokens[1].Top, w.model.scaleY * 3333);
    EXPECT_EQ(w.uniformLabels[1].Left, w.tokens[1].Left);
    // What the step held in the file is rescaled too, so the save still sees the change.
    EXPECT_DOUBLE_EQ(w.model.stepPlaces[1].left, w.model.scaleX * fileX(1));
    EXPECT_DOUBLE_EQ(w.tokens[2].Left, w.model.scaleX * fileX(2));
}

} // namespace
} // namespace velkaro::testing
