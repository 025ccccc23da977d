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
        {"height limits", 1, 20000, 9000, 8560.0 / 5235, 8560.0 / 5235 * 6345, true},
        // The width of the space is within 5 % of the scale in force.
        {"5% by width", 1, 9700, 9000, 1, 6345, false},
        // The height of the space is within 5 % of the scale in force.
        {"5% by height", 0.6, 16000, 9200, 0.6, 0.6 * 6345, true},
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
    EXPECT_EQ(w.controlPanel.Height, 9150 - w.controlPanel.Top);
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(w.penTools[i].Top, 6350) << i;
    EXPECT_EQ(w.statusLine.Left, 45);
    EXPECT_EQ(w.statusLine.Top, 8135);
    // Just below the court, which reaches lower than the buttons' designed place.
    EXPECT_DOUBLE_EQ(w.lowerStepForwardButton.formTop(), w.courtPanel.Top + w.courtPanel.Height);
    EXPECT_EQ(w.lowerStepForwardButton.Left, 12035);
    EXPECT_EQ(w.lowerStepBackButton.Top, w.lowerStepForwardButton.Top);
    EXPECT_EQ(w.lowerStepBackButton.Left, 11235);
    // The control panel is the background: the court and the play list lie above it.
    EXPECT_GT(w.courtPanel.zOrder, w.controlPanel.zOrder);
    EXPECT_GT(w.playList.zOrder, w.controlPanel.zOrder);
    EXPECT_GT(w.lowerStepForwardButton.zOrder, w.statusLine.zOrder);

    EXPECT_DOUBLE_EQ(w.benchLabel.Left, w.model.scaleX * 270);
    EXPECT_DOUBLE_EQ(w.benchLabel.Top, w.model.scaleY * 4350);
}

TEST_F(LayoutTest, WatermarkAndTitleGrowWithTheCourtAsTheTokensDo)
{
    const struct {
        double W, H;
        bool grows;
    } sizes[] = {{9500, 6300, false}, {11000, 8000, false}, {24000, 17700, true}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.W << " x " << size.H);
        resize(size.W, size.H);
        // Up to the design size the design's boxes and fonts; above it, a player's growth.
        const double growth = w.tokens[1].Width / TokenDesigns[1].width;
        if (size.grows)
            EXPECT_GT(growth, 1.5);
        else
            EXPECT_EQ(growth, 1);
        for (const Label* mark : {&w.watermark, &w.watermarkShadow}) {
            EXPECT_DOUBLE_EQ(mark->Width, 1695 * growth);
            EXPECT_DOUBLE_EQ(mark->Height, 300 * growth);
            EXPECT_DOUBLE_EQ(mark->font.points, 12 * growth);
            EXPECT_LE(mark->Top + mark->Height, w.courtPanel.Height);
        }
        EXPECT_DOUBLE_EQ(w.watermark.Top, w.courtPanel.Height - 400 * growth);
        EXPECT_DOUBLE_EQ(w.watermark.Left, w.courtPanel.Width / 2 - 1695 * growth / 2 + 20 * growth);
        EXPECT_DOUBLE_EQ(w.watermarkShadow.Left, w.watermark.Left + 10 * growth);
        EXPECT_DOUBLE_EQ(w.watermarkShadow.Top, w.watermark.Top + 10 * growth);
        EXPECT_DOUBLE_EQ(w.titleLabel.Top, 30 * growth);
        EXPECT_DOUBLE_EQ(w.titleLabel.Width, 2130 * growth);
        EXPECT_DOUBLE_EQ(w.titleLabel.Height, 465 * growth);
        EXPECT_DOUBLE_EQ(w.titleLabel.font.points, 9 * growth);
    }
}

TEST_F(LayoutTest, NotesBoxTakesTheSpaceTheControlPanelLeaves)
{
    // Short windows give the column's lower part to the check boxes alone: the pens
    // and commands stand under the court.
    const struct {
        bool lineControls;
        bool countsShown;
        double H;
        double top, bottom;
        bool notesShown;
    } cases[] = {
        {false, false, 9150, 3325, 6250, true},
        {false, false, 6300, 3325, 5575, true},
        {false, true, 12000, 4120, 9100, true},
        {false, true, 6300, 4120, 5575, true},
        // The line controls take the notes' place, down to the same edge.
        {true, false, 12000, 3225, 9100, false},
        {true, false, 6300, 3225, 5575, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.countsShown ? "counts" : "notes") << (c.lineControls ? " with lines, " : ", ") << c.H);
        w.lineControlsFrame.Visible = c.lineControls;
        w.setCountsShown(c.countsShown);

        resize(13035, c.H);

        const Control& middle = c.lineControls ? static_cast<const Control&>(w.lineControlsFrame) : w.notesBox;
        EXPECT_EQ(middle.Top, c.top);
        EXPECT_EQ(middle.Top + middle.Height, c.bottom);
        EXPECT_EQ(w.notesBox.Visible, c.notesShown);
        EXPECT_EQ(w.playersBox.Visible, c.countsShown && !c.lineControls);
        EXPECT_TRUE(w.penTools[4].Visible);
        EXPECT_TRUE(w.notesLabel.Visible);
    }
}

// Shown on the form: the control and every container it lies in are visible.
bool shownOnForm(const Control& c)
{
    for (const Control* p = &c; p; p = p->parent)
        if (!p->Visible)
            return false;
    return true;
}

bool liesIn(const Control& c, const Control& container)
{
    for (const Control* p = c.parent; p; p = p->parent)
        if (p == &container)
            return true;
    return false;
}

// No two shown controls overlap on the form, whatever containers they lie in, and each
// lies inside its container and the window. Left out: the control panel, the background
// the rest lies on, the court's own tokens and marks, which stand on each other by design,
// and the panel's rules.
void expectNothingCovered(MainWindow& w, const std::string& state)
{
    SCOPED_TRACE(state);
    std::vector<const Control*> shown;
    for (const Control* c : w.controls())
        if (shownOnForm(*c) && c != &w.controlPanel && c->parent != &w.courtPanel && c->kind() != ControlKind::Line)
            shown.push_back(c);
    for (const Control* c : shown) {
        const double left = c->formLeft(), top = c->formTop();
        EXPECT_TRUE(left >= 0 && top >= 0 && left + c->Width <= w.Width && top + c->Height <= w.Height)
            << c->displayName() << " reaches out of the window";
        if (c->parent && c->parent != &w.controlPanel) {
            const Control& p = *c->parent;
            EXPECT_TRUE(c->Left >= 0 && c->Top >= 0 && c->Left + c->Width <= p.Width && c->Top + c->Height <= p.Height)
                << c->displayName() << " reaches out of " << p.displayName();
        }
    }
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const Control& a = *shown[i];
            const Control& b = *shown[j];
            if (liesIn(a, b) || liesIn(b, a))
                continue;
            const bool overlap = a.formLeft() < b.formLeft() + b.Width && b.formLeft() < a.formLeft() + a.Width &&
                                 a.formTop() < b.formTop() + b.Height && b.formTop() < a.formTop() + a.Height;
            EXPECT_FALSE(overlap) << a.displayName() << " and " << b.displayName() << " overlap";
        }
}

TEST_F(LayoutTest, NoControlCoversAnotherAtAnySizeInAnyState)
{
    // Window sizes in twips: the minimum, the design size, larger ones, a wide short and
    // a tall narrow one, both sides of the height where the column gets too short.
    const std::pair<double, double> sizes[] = {{9500, 6300},   {13035, 9150},  {16500, 11730}, {19200, 15090},
                                               {24000, 17430}, {20000, 6300},  {9500, 15000},  {11200, 7000},
                                               {12000, 8399},  {12000, 8400},  {30000, 8000},  {13035, 9150}};
    const auto atEverySize = [&](const std::string& state) {
        for (auto [width, height] : sizes) {
            resize(width, height);
            expectNothingCovered(w, state + " at " + std::to_string(int(width)) + " x " + std::to_string(int(height)));
            if (w.stepRangeList.Visible && shownOnForm(w.lineControlsFrame)) {
                EXPECT_GE(w.stepRangeList.Height, 600) << "the step list shows a few steps";
            }
        }
    };
    atEverySize("nothing open");
    w.linesButton.click();
    atEverySize("line controls");
    w.multiStepOption.setValue(true);
    atEverySize("line controls with their step list");
    w.closeLineControlsButton.click();
    atEverySize("line controls closed by their x");
    w.linesButton.click();
    w.playersButton.click();
    atEverySize("player counts");
    w.linesButton.click();
    atEverySize("line controls over the player counts");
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

TEST_F(LayoutTest, MovesAreStillUndoneOntoTheCourtAfterItsScaleChanged)
{
    w.courtPanel.keyDown('2');  // player number 2 is token 4
    w.courtPanel.keyDown(keys::right + keys::shift);
    const long movedLeft = toFileUnits(w.tokens[4].Left, w.model.scaleX);
    ASSERT_NE(movedLeft, fileX(4));

    // An unsaved move.
    resize(20000, 12000);
    EXPECT_EQ(w.mnuUndo.Caption, "Undo Move of Player 2");
    w.mnuUndo.choose();
    EXPECT_DOUBLE_EQ(w.tokens[4].Left, w.model.scaleX * fileX(4));
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
    w.mnuRedo.choose();
    EXPECT_DOUBLE_EQ(w.tokens[4].Left, w.model.scaleX * movedLeft);

    // A move saved since: undoing the save and then the move puts the player back in place.
    w.mnuSaveStep.choose();
    resize(13035, 9150);
    w.mnuUndo.choose();
    w.mnuUndo.choose();
    EXPECT_DOUBLE_EQ(w.tokens[4].Left, w.model.scaleX * fileX(4));
    EXPECT_DOUBLE_EQ(w.tokens[4].Top, w.model.scaleY * fileY(4));
}

} // namespace
} // namespace velkaro::testing
