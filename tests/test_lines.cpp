#include "paths_fixture.h"

#include "editing/lines.h"

#include <cmath>
#include <sstream>

namespace velkaro::testing {
namespace {

constexpr double Pi = 3.14159;

Primitive line(double x1, double y1, double x2, double y2, PenStyle style = PenStyle::Solid)
{
    Primitive p{Primitive::Kind::Line};
    p.x1 = x1, p.y1 = y1, p.x2 = x2, p.y2 = y2;
    p.pen = {colours::black, 1, style};
    return p;
}

// One arc of a dribble wave with segments of 75 twips.
Primitive waveArc(double cx, double cy, double start, double end, double aspect)
{
    Primitive p{Primitive::Kind::Arc};
    p.x1 = cx, p.y1 = cy, p.radius = 37.5, p.start = start, p.end = end, p.aspect = aspect;
    p.pen = {colours::black, 1, PenStyle::DashDotDot};
    return p;
}

bool near(double a, double b)
{
    return std::fabs(a - b) < 1e-6;
}

bool same(const Primitive& a, const Primitive& b)
{
    return a.kind == b.kind && near(a.x1, b.x1) && near(a.y1, b.y1) && near(a.x2, b.x2) && near(a.y2, b.y2) &&
           near(a.radius, b.radius) && near(a.start, b.start) && near(a.end, b.end) && near(a.aspect, b.aspect) &&
           a.pen == b.pen;
}

std::string listing(const std::vector<Primitive>& primitives)
{
    std::ostringstream out;
    for (const auto& p : primitives)
        out << "  " << describe(p) << "\n";
    return out.str();
}

void expectDrawn(const std::vector<Primitive>& actual, const std::vector<Primitive>& expected)
{
    ASSERT_EQ(actual.size(), expected.size()) << "drawn:\n" << listing(actual);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(same(actual[i], expected[i]))
            << "row " << i << "\n  drawn    " << describe(actual[i]) << "\n  expected " << describe(expected[i]);
}

// Three steps, "Combine with Next Step" on the first, so turning the paths on draws
// steps 1 to 3. Step 1 to 2: player 1 (token 1) dribbles 600 to the right. Step 2 to 3:
// he passes to token 2 and cuts 600 right and 800 down; token 3 sets a screen 1000 to
// the right; token 4 (line style 3) moves but has no path; token 5 moves only 100; the
// second pass option (token 19) comes on the court.
const std::vector<PlayStep> MotionPlay = {
    {{{0, {1000, 1000}}, {1, {1000, 1000}}, {2, {3000, 1000}}, {3, {1000, 3000}}, {4, {4000, 3000}},
      {5, {5000, 1000}}},
     {{4, "30"}},
     1},
    {{{0, {1600, 1000}}, {1, {1600, 1000}}, {2, {3000, 1000}}, {3, {1000, 3000}}, {4, {4000, 2000}},
      {5, {5000, 1000}}},
     {{4, "30"}}},
    {{{0, {3000, 1000}}, {1, {2200, 1800}}, {2, {3000, 1000}}, {3, {2000, 3000}}, {4, {4000, 2000}},
      {5, {5100, 1000}}, {19, {2875, 1990}}},
     {{3, "1"}, {4, "30"}, {19, "2"}}},
};

// Centres: the ball is 315 x 345 (half 157.5, 172.5), players 360 x 360 (half 180),
// the extra ball 165 x 165 (half 82.5).
const std::vector<Primitive> MotionPaths = {
    // Step 2. The ball stays with token 1: no ball line; token 1 gets the wave from
    // (1180, 1180) to (1780, 1180): 600 long, 8 segments of 75, arcs of radius 37.5,
    // flat ones (aspect 0) first.
    waveArc(1255, 1180, -Pi, 0, 0),
    waveArc(1330, 1180, 0, -Pi, 5),
    waveArc(1405, 1180, -Pi, 0, 0),
    waveArc(1480, 1180, 0, -Pi, 5),
    waveArc(1555, 1180, -Pi, 0, 0),
    waveArc(1630, 1180, 0, -Pi, 5),
    waveArc(1705, 1180, -Pi, 0, 0),
    waveArc(1780, 1180, 0, -Pi, 5),
    line(3180, 1180, 3180, 1180),  // token 2 stands
    line(1180, 3180, 1180, 3180),  // token 3 stands
    line(5180, 1180, 5180, 1180),  // token 5 stands
    // Step 3, the last of the range. The pass: dotted ball line, arrowhead 150 back
    // from the receiver's end with base half-width 50.
    line(1757.5, 1172.5, 3157.5, 1172.5, PenStyle::Dot),
    line(3157.5, 1172.5, 3007.5, 1122.5),
    line(3157.5, 1172.5, 3007.5, 1222.5),
    line(3007.5, 1222.5, 3007.5, 1122.5),
    // The cut (600, 800; cos 0.6, sin 0.8): base at 850 along, (2290, 1860),
    // half-width vector (40, 30).
    line(1780, 1180, 2380, 1980),
    line(2380, 1980, 2330, 1830),
    line(2380, 1980, 2250, 1890),
    line(2250, 1890, 2330, 1830),
    line(3180, 1180, 3180, 1180),  // token 2, the receiver, stands
    // The screen: a bar 200 long across the end of the move.
    line(1180, 3180, 2180, 3180),
    line(2180, 3080, 2180, 3280),
    // Token 5: a path of 100 gets no end symbol.
    line(5180, 1180, 5280, 1180),
    // The extra ball: dotted from the ball's place (1600, 1000) plus its own half size;
    // its arrowhead follows the ball's move start (1757.5, 1172.5) to its centre
    // (2957.5, 2072.5): (1200, 900), cos 0.8, sin 0.6, base at 1350 along.
    line(1682.5, 1082.5, 2957.5, 2072.5, PenStyle::Dot),
    line(2957.5, 2072.5, 2867.5, 1942.5),
    line(2957.5, 2072.5, 2807.5, 2022.5),
    line(2807.5, 2022.5, 2867.5, 1942.5),
};

TEST_F(PathsTest, DrawsDribblePassCutAndScreenOfTheRange)
{
    startWith(playbookWith(MotionPlay));
    pressLines();

    expectDrawn(canvas.primitives(), MotionPaths);
    EXPECT_EQ(linesButton().Caption, "Off");
    EXPECT_TRUE(platform.messages.empty());
    // A court this small (at most 6500 x 5400) is drawn on where it stands.
    ASSERT_LE(w.courtPanel.Width, 6500);
    ASSERT_LE(w.courtPanel.Height, 5400);
    EXPECT_TRUE(w.courtPanel.Visible);
}

TEST_F(PathsTest, PassOptionSentBackOffTheCourtDrawsNoPath)
{
    const std::pair<long, long> home{6210, 4890};
    startWith(playbookWith({
        {{{0, {1000, 1000}}, {1, {1000, 1000}}, {19, home}}, {}, 1},
        {{{0, {1000, 1000}}, {1, {1000, 1000}}, {19, {2000, 2000}}}, {{19, "2"}}},
        {{{0, {1000, 1000}}, {1, {1000, 1000}}, {19, home}}, {}},
    }));
    pressLines();

    const double homeX = 6210 + 82.5, homeY = 4890 + 82.5;
    bool optionDrawn = false;
    for (const Primitive& p : canvas.primitives()) {
        EXPECT_FALSE(near(p.x2, homeX) && near(p.y2, homeY)) << describe(p);
        EXPECT_FALSE(near(p.x1, homeX) && near(p.y1, homeY)) << describe(p);
        optionDrawn = optionDrawn || (p.pen.style == PenStyle::Dot && near(p.x2, 2082.5) && near(p.y2, 2082.5));
    }
    EXPECT_TRUE(optionDrawn) << listing(canvas.primitives());
}

TEST_F(PathsTest, ThickDrawsEveryPathSolidTwoPixelsWide)
{
    startWith(playbookWith(MotionPlay));
    w.thickBox.setValue(1);
    pressLines();

    ASSERT_EQ(canvas.primitives().size(), MotionPaths.size());
    for (size_t i = 0; i < MotionPaths.size(); ++i) {
        Primitive expected = MotionPaths[i];
        expected.pen = {colours::black, 2, PenStyle::Solid};
        EXPECT_TRUE(same(canvas.primitives()[i], expected)) << "row " << i << ": " << describe(canvas.primitives()[i]);
    }
}

TEST_F(PathsTest, ReturnsToTheShownStep)
{
    startWith(playbookWith(MotionPlay));
    pressLines();

    EXPECT_EQ(w.stepList.listIndex(), 0);
    EXPECT_EQ(w.loadedStepEntry, 0);
    EXPECT_EQ(w.loadedPlayEntry, 0);
    EXPECT_EQ(w.tokens[1].Left, 1000);
    EXPECT_EQ(w.tokens[4].Top, 3000);
    EXPECT_TRUE(w.tokens[0].Visible);
    for (int k = 1; k <= 5; ++k)
        EXPECT_TRUE(w.tokens[k].Visible) << k;
    EXPECT_FALSE(w.tokens[19].Visible);
    EXPECT_EQ(w.combineBox.value(), 1);
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
    EXPECT_FALSE(w.resetButton.Enabled);
}

TEST_F(PathsTest, BallHolderRule)
{
    // The ball at (2000, 2000); every other token far away unless the case places it.
    const struct {
        std::map<int, std::pair<double, double>> near;  // offsets from the ball
        int before, after;                              // among tokens 0..9 and 0..10
    } cases[] = {
        {{}, 0, 0},
        {{{1, {249, -249}}}, 1, 1},
        {{{1, {-250, 0}}}, 0, 0},
        {{{1, {0, 250}}}, 0, 0},
        {{{1, {0, 0}}, {3, {100, 100}}}, 3, 3},
        {{{7, {0, 0}}, {8, {10, 10}}}, 8, 8},
        {{{8, {0, 0}}, {9, {0, 0}}, {10, {0, 0}}}, 8, 8},
        {{{9, {0, 0}}, {10, {0, 0}}}, 9, 10},
        {{{10, {0, 0}}}, 0, 10},
        {{{11, {0, 0}}, {19, {0, 0}}}, 0, 0},
    };
    for (const auto& c : cases) {
        w.tokens[0].move(2000, 2000);
        for (int i = 1; i <= TokenMax; ++i)
            w.tokens[i].move(5000, 4000);
        for (const auto& [token, offset] : c.near)
            w.tokens[token].move(2000 + offset.first, 2000 + offset.second);
        EXPECT_EQ(ballHolder(w, 9), c.before) << "case with " << c.near.size() << " tokens, first "
                                              << (c.near.empty() ? 0 : c.near.begin()->first);
        EXPECT_EQ(ballHolder(w, 10), c.after) << "case with " << c.near.size() << " tokens, first "
                                              << (c.near.empty() ? 0 : c.near.begin()->first);
    }
}

// Only player 1 (token 1) is on the court; he moves 1000 to the right at every step,
// standing at (1000 s, 3000) in step s. The ball stays alone and draws nothing.
class StepRangeTest : public PathsTest {
protected:
    void startWithSteps(int count, int combineOnStep = 0)
    {
        std::vector<PlayStep> steps;
        for (int s = 1; s <= count; ++s)
            steps.push_back({{{0, {300, 300}}, {1, {1000L * s, 3000}}}, {}, s == combineOnStep ? 1 : 0});
        startWith(playbookWith(steps, {0, 1}));
    }

    // The moves of player 1 drawn, as (from step, to step).
    std::vector<std::pair<int, int>> movesDrawn() const
    {
        std::vector<std::pair<int, int>> moves;
        for (const auto& p : canvas.primitives())
            if (p.kind == Primitive::Kind::Line && p.y1 == 3180 && p.y2 == 3180 && p.x1 != p.x2)
                moves.emplace_back(static_cast<int>(p.x1 - 180) / 1000, static_cast<int>(p.x2 - 180) / 1000);
        return moves;
    }
    // Arrowheads drawn: each has one line across the move (a vertical one here).
    int arrowheadsDrawn() const
    {
        int count = 0;
        for (const auto& p : canvas.primitives())
            count += p.kind == Primitive::Kind::Line && p.x1 == p.x2 && p.y1 != p.y2;
        return count;
    }
    // A redraw of the paths for the step now selected, as "Show  Defense" asks for.
    void redrawOnStep(int index)
    {
        w.stepList.setListIndex(index);
        canvas.forget();
        w.lineDefenseBox.setValue(1);
    }
};

// Player 1 moves 1000 to the right in every step; which of his moves are drawn.
struct RangeCase {
    const char* what;
    int steps;
    int combineOnStep;          // 0: none
    int shownBefore;            // the step list's entry when the paths are turned on
    std::vector<int> selected;  // entries of the line step list in "Multi Step" mode; none: "Single Step"
    int redrawOn;               // -1: no redraw after turning on
    std::vector<std::pair<int, int>> moves;  // (from step, to step)
    bool oneArrowhead;          // not counted after a redraw: "Show  Defense" adds the defenders' paths
    int shownAfter;             // the step list's entry, and the step on the court, afterwards
};

class StepRangeCases : public StepRangeTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(StepRangeCases, DrawsTheMovesOfTheRangeWithAnArrowheadAtItsEnd)
{
    const RangeCase& c = GetParam();
    startWithSteps(c.steps, c.combineOnStep);
    w.stepList.setListIndex(c.shownBefore);
    if (!c.selected.empty()) {
        w.multiStepOption.setValue(true);
        for (int i : c.selected)
            w.stepRangeList.setSelected(i, true);
    }
    pressLines();
    if (c.redrawOn >= 0)
        redrawOnStep(c.redrawOn);

    EXPECT_EQ(movesDrawn(), c.moves);
    if (c.oneArrowhead) {
        EXPECT_EQ(arrowheadsDrawn(), 1);
    }
    EXPECT_EQ(w.stepList.listIndex(), c.shownAfter);
    EXPECT_EQ(w.loadedStepEntry, c.shownAfter);
    EXPECT_EQ(w.tokens[1].Left, 1000 * (c.shownAfter + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, StepRangeCases,
    ::testing::Values(
        RangeCase{"TurningOnShowsStepOneAndDrawsItsMove", 4, 0, 2, {}, -1, {{1, 2}}, true, 0},
        RangeCase{"SingleStepRedrawDrawsTheMoveToTheNextStep", 4, 0, 0, {}, 2, {{3, 4}}, false, 2},
        RangeCase{"CombineDrawsTwoMoves", 4, 1, 0, {}, -1, {{1, 2}, {2, 3}}, true, 0},
        RangeCase{"CombineNearTheEndStopsAtTheLastStep", 5, 4, 0, {}, 3, {{4, 5}}, false, 3},
        RangeCase{"MultiStepDrawsFromSelectedStepToSelectedStep", 5, 0, 0, {0, 2, 3}, -1, {{1, 3}, {3, 4}}, true, 0}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.what); });

TEST_F(StepRangeTest, PickingStepsWhilePathsAreShownRedrawsAtOnce)
{
    startWithSteps(5);
    w.multiStepOption.setValue(true);
    w.stepRangeList.setSelected(0, true);
    w.stepRangeList.setSelected(1, true);
    pressLines();
    EXPECT_EQ(movesDrawn(), (std::vector<std::pair<int, int>>{{1, 2}}));

    canvas.forget();
    w.stepRangeList.setSelected(3, true);  // the coach adds step 4
    w.stepRangeList.click();
    EXPECT_EQ(movesDrawn(), (std::vector<std::pair<int, int>>{{1, 2}, {2, 4}}));
    EXPECT_EQ(linesButton().Caption, "Off");

    // With the paths off, picking draws nothing.
    pressLines();
    canvas.forget();
    w.stepRangeList.setSelected(4, true);
    w.stepRangeList.click();
    EXPECT_TRUE(movesDrawn().empty());
    EXPECT_EQ(linesButton().Caption, "Lines");
}

TEST_F(StepRangeTest, MultiStepWithNothingSelectedDrawsNothingAndSaysSo)
{
    startWithSteps(3);
    w.multiStepOption.setValue(true);
    pressLines();

    EXPECT_TRUE(canvas.primitives().empty());
    EXPECT_EQ(w.statusLine.Caption, "Select the steps to draw in the step list");
    EXPECT_EQ(linesButton().Caption, "Off");
    EXPECT_TRUE(w.lineControlsFrame.Visible);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(StepRangeTest, MultiStepShowsTheStepListBelowTheOptionsOnlyWhileChosen)
{
    startWithSteps(3);
    pressLines();
    EXPECT_FALSE(w.stepRangeList.Visible);
    w.multiStepOption.setValue(true);
    EXPECT_TRUE(w.stepRangeList.Visible);
    w.singleStepOption.setValue(true);
    EXPECT_FALSE(w.stepRangeList.Visible);

    const ListBox& list = w.stepRangeList;
    for (const CheckBox* option : {&w.lineDefenseBox, &w.combineBox, &w.thickBox}) {
        EXPECT_GE(list.Top, option->Top + option->Height) << option->name();
        EXPECT_GT(list.zOrder, option->zOrder) << option->name();
    }
    EXPECT_GT(list.Height, 0);
    EXPECT_LE(list.Top + list.Height, w.lineControlsFrame.Height);
    EXPECT_LE(list.Left + list.Width, w.lineControlsFrame.Width);
}

const char* const MoreStepsText =
    "Select a step or press <Add> to add additional STEPS to this play.  With each step move the players to "
    "their desired locations and then press <SAVE>.  All Players and the ball can move in a straight line "
    "only.  Simulate an arc with multiple steps.  During the animation players will move from their current "
    "positions in the previous step to the positions you set in the next step.";

TEST_F(StepRangeTest, RangeOfStepOneOnlyAsksForMoreSteps)
{
    startWithSteps(3);
    w.multiStepOption.setValue(true);
    w.stepRangeList.setSelected(0, true);
    pressLines();

    EXPECT_TRUE(movesDrawn().empty());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, MoreStepsText);
    EXPECT_EQ(platform.messages[0].title, "Additional Steps Required");
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(linesButton().Caption, "Off");

    // Drawing the paths again for a new window size does not ask once more.
    w.Width = 16500;
    w.Height = 12000;
    w.onResize();
    EXPECT_EQ(platform.messages.size(), 1u);
}

TEST_F(StepRangeTest, OneStepPlayDrawsNothingAndSaysNothing)
{
    startWithSteps(1);
    pressLines();

    EXPECT_TRUE(canvas.primitives().empty());
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(linesButton().Caption, "Off");
}

TEST_F(StepRangeTest, OneStepPlayWithCombineAsksForMoreSteps)
{
    startWithSteps(1, 1);
    pressLines();

    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, "Additional Steps Required");
}

TEST_F(PathsTest, WithoutPlaysTheRangeOfStepOneAsksToOpenAPlaybook)
{
    startWith({"Empty Playbook"});
    platform.messages.clear();
    w.multiStepOption.setValue(true);
    w.stepRangeList.setSelected(0, true);
    pressLines();

    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Press <OPEN PLAYBOOK> to load your playbook");
    EXPECT_EQ(platform.messages[0].title, "");
    EXPECT_TRUE(canvas.primitives().empty());
}

TEST_F(PathsTest, TurningOnShowsTheLineControlsInPlaceOfTheNotes)
{
    startWith(playbookWith(MotionPlay));
    const double notesBottom = w.notesBox.Top + w.notesBox.Height;
    pressLines();

    EXPECT_TRUE(w.lineControlsFrame.Visible);
    EXPECT_EQ(w.lineControlsFrame.Top + w.lineControlsFrame.Height, notesBottom);
    EXPECT_FALSE(w.notesBox.Visible);
    EXPECT_FALSE(w.resetButton.Enabled);
}

TEST_F(PathsTest, TurningOffRedrawsTheCourtAndRestoresTheControls)
{
    startWith(playbookWith(MotionPlay));
    pressLines();
    const int clears = canvas.clearCount();
    linesButton().click();

    EXPECT_EQ(linesButton().Caption, "Lines");
    EXPECT_FALSE(w.lineControlsFrame.Visible);
    EXPECT_TRUE(w.notesLabel.Visible);
    EXPECT_TRUE(w.resetButton.Enabled);
    EXPECT_TRUE(w.editSaveButton.Enabled);
    EXPECT_GT(canvas.clearCount(), clears);
    for (const auto& p : canvas.primitives())
        EXPECT_NE(p.pen.style, PenStyle::DashDotDot) << describe(p);
}

TEST_F(PathsTest, CancelAtTheSavePromptLeavesEverythingAsItWas)
{
    startWith(playbookWith(MotionPlay));
    w.tokens[1].move(2500, 2500);
    w.setStepChanged(true);
    platform.answer(MessageResult::Cancel);
    pressLines();

    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Do you want to save changes to the current play?");
    EXPECT_EQ(linesButton().Caption, "Lines");
    EXPECT_FALSE(w.lineControlsFrame.Visible);
    EXPECT_TRUE(canvas.primitives().empty());
    EXPECT_EQ(w.tokens[1].Left, 2500);
    EXPECT_EQ(w.editSaveButton.Caption, "SAVE");
}

TEST_F(PathsTest, UnsavedMovesDroppedAtThePromptAreNotDrawn)
{
    startWith(playbookWith(MotionPlay));
    w.tokens[5].move(2500, 2500);
    w.setStepChanged(true);
    platform.answer(MessageResult::No);
    pressLines();

    expectDrawn(canvas.primitives(), MotionPaths);
    EXPECT_EQ(w.tokens[5].Left, 5000);
}

TEST_F(PathsTest, ResizeDrawsTheShownPathsAgainAtTheNewSize)
{
    startWith(playbookWith(MotionPlay));
    pressLines();
    w.Width = 16500;
    w.Height = 12000;
    w.onResize();
    const std::vector<Primitive> afterResize = canvas.primitives();
    EXPECT_EQ(linesButton().Caption, "Off");
    EXPECT_NE(w.model.scaleX, 1.0);

    // What turning the paths off and on again draws at this size ends the court's drawing.
    linesButton().click();
    pressLines();
    const std::vector<Primitive> fresh = canvas.primitives();
    ASSERT_FALSE(fresh.empty());
    ASSERT_GT(afterResize.size(), fresh.size()) << listing(afterResize);
    expectDrawn({afterResize.end() - static_cast<std::ptrdiff_t>(fresh.size()), afterResize.end()}, fresh);
}

TEST_F(PathsTest, ResizeWithPathsShownKeepsTheUnsavedChangesOfTheStepAndTheirUndo)
{
    startWith(playbookWith(MotionPlay));
    pressLines();
    const double left = w.tokens[4].Left;
    w.courtPanel.keyDown('2');  // player number 2 is token 4
    w.courtPanel.keyDown(keys::right);
    w.notesBox.setText("Wait for the screen");

    // A little wider: the scale stays, so the history's places still compare.
    w.Width = 9700;
    w.Height = 7100;
    w.onResize();
    ASSERT_EQ(w.model.scaleX, 1.0);

    EXPECT_EQ(linesButton().Caption, "Off");
    EXPECT_EQ(w.editSaveButton.Caption, "SAVE");
    EXPECT_EQ(w.tokens[4].Left, left + 30);
    EXPECT_EQ(w.notesBox.text(), "Wait for the screen");
    // Walking the steps to draw them is no edit: both changes are still undone in turn.
    w.mnuUndo.choose();
    EXPECT_EQ(w.notesBox.text(), "");
    w.mnuUndo.choose();
    EXPECT_EQ(w.tokens[4].Left, left);
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
}

// Defender 6 (guarding token 1) moves 500 down in step 2.
const std::vector<PlayStep> DefenderPlay = {
    {{{0, {300, 300}}, {1, {1000, 3000}}, {6, {1000, 2000}}}, {}},
    {{{0, {300, 300}}, {1, {1500, 3000}}, {6, {1000, 2500}}}, {}},
};

bool drawsDefenderPath(const std::vector<Primitive>& primitives)
{
    for (const auto& p : primitives)
        if (p.kind == Primitive::Kind::Line && p.x1 == 1180 && p.x2 == 1180 && p.y1 == 2180 && p.y2 == 2680)
            return true;
    return false;
}

TEST_F(PathsTest, ShowDefenseOfTheLinesAddsAndRemovesTheDefendersPaths)
{
    startWith(playbookWith(DefenderPlay, {1, 1}));
    pressLines();
    EXPECT_FALSE(drawsDefenderPath(canvas.primitives()));

    w.lineDefenseBox.setValue(1);
    EXPECT_TRUE(drawsDefenderPath(canvas.primitives()));

    // The redraw starts from a clean court, so the defender's path goes away.
    w.lineDefenseBox.setValue(0);
    EXPECT_FALSE(drawsDefenderPath(canvas.primitives()));
    EXPECT_EQ(linesButton().Caption, "Off");
}

TEST_F(PathsTest, RedrawAfterSavingAtThePromptKeepsThePathsShown)
{
    startWith(playbookWith(DefenderPlay, {1, 1}));
    pressLines();
    w.tokens[1].move(1200, 3000);
    w.setStepChanged(true);
    platform.answer(MessageResult::Yes);
    w.lineDefenseBox.setValue(1);

    EXPECT_EQ(linesButton().Caption, "Off");
    EXPECT_TRUE(w.lineControlsFrame.Visible);
    EXPECT_TRUE(drawsDefenderPath(canvas.primitives()));
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
}

TEST_F(PathsTest, NumberedPlayersStillGetTheirPaths)
{
    startWith(playbookWith(DefenderPlay, {0, 1}));
    w.uniformNumbersBox.setValue(1);
    pressLines();

    bool playerPath = false;
    for (const auto& p : canvas.primitives())
        playerPath |= p.kind == Primitive::Kind::Line && p.x1 == 1180 && p.x2 == 1680 && p.y1 == 3180;
    EXPECT_TRUE(playerPath) << listing(canvas.primitives());
}

// Player 1 holds the ball 150 file units off, dribbles with it, then passes to player 4;
// player 5 sets a screen. 150 is within the holding distance in file units but not in
// twips of a large court.
const std::vector<PlayStep> FlarePlay{
    {{{0, {2150, 3150}}, {1, {2000, 3000}}, {4, {4000, 1500}}, {5, {3000, 2500}}}, {{5, "1"}}, 1},
    {{{0, {2150, 2150}}, {1, {2000, 2000}}, {4, {4000, 1500}}, {5, {3000, 2500}}}, {{5, "1"}}},
    {{{0, {4150, 1650}}, {1, {2000, 2000}}, {4, {4000, 1500}}, {5, {3600, 2500}}}, {{5, "1"}}},
};

TEST_F(PathsTest, SamePathsAtEveryWindowSize)
{
    writeLines("plays.sit", playbookWith(FlarePlay));
    start();

    struct Drawing {
        double courtWidth;
        std::vector<Primitive> paths;
    };
    std::vector<Drawing> drawings;
    // The design size, 1100 x 800 and 1600 x 1180 pixels.
    for (auto [width, height] : {std::pair{13035.0, 9150.0}, std::pair{16500.0, 12000.0}, std::pair{24000.0, 17700.0}}) {
        w.Width = width;
        w.Height = height;
        w.onResize();
        pressLines();
        drawings.push_back({w.courtPanel.Width, canvas.primitives()});
        linesButton().click();
    }

    const Drawing& design = drawings[0];
    bool wave = false, pass = false;
    for (const auto& p : design.paths) {
        wave |= p.kind == Primitive::Kind::Arc;
        pass |= p.kind == Primitive::Kind::Line && p.pen.style == PenStyle::Dot;
    }
    EXPECT_TRUE(wave && pass) << listing(design.paths);
    // Scaled to the court, the same primitives; points differ only by the tokens' own
    // size, which does not follow the court.
    const auto fraction = [](double twips, const Drawing& d) { return twips / d.courtWidth; };
    for (size_t k = 1; k < drawings.size(); ++k) {
        const Drawing& other = drawings[k];
        ASSERT_EQ(other.paths.size(), design.paths.size()) << "size " << k << ":\n" << listing(other.paths);
        for (size_t i = 0; i < design.paths.size(); ++i) {
            const Primitive& a = design.paths[i];
            const Primitive& b = other.paths[i];
            SCOPED_TRACE("size " + std::to_string(k) + " row " + std::to_string(i) + ": " + describe(b));
            EXPECT_EQ(a.kind, b.kind);
            EXPECT_EQ(a.pen, b.pen);
            for (auto [p, q] : std::initializer_list<std::pair<double, double>>{{a.x1, b.x1}, {a.y1, b.y1}, {a.x2, b.x2}, {a.y2, b.y2}})
                EXPECT_NEAR(fraction(p, design), fraction(q, other), 0.02);
            EXPECT_NEAR(fraction(a.radius, design), fraction(b.radius, other), 1e-9);
            EXPECT_NEAR(a.start, b.start, 1e-9);
            EXPECT_NEAR(a.end, b.end, 1e-9);
            EXPECT_EQ(a.aspect, b.aspect);
        }
    }
}

} // namespace
} // namespace velkaro::testing
