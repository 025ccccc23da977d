/*
 * Drives the drawing tools of the court panel with simulated clicks and mouse events and checks
 * what reaches the recording canvas: ink, pen width, the joining of moves into strokes, and the
 * reset after a release or a clear. SetUp opens a playbook with one play and then empties the
 * canvas record, so a test starts without the drawing done by start(). The dots() helper empties
 * that record too, so a check covers just the moves since the previous look.
 */
#include "window_fixture.h"

#include <string>
#include <tuple>

namespace velkaro::testing {
namespace {

constexpr int Black = 0, Red = 1, Blue = 2, Eraser = 3, ClearCourt = 4;

class SketchTest : public WindowTest {
protected:
    void SetUp() override
    {
        writeLines("plays.sit", {"Coach Book", "-1:0:1|1| 1| 0|Box| 5| 0|", "0:0:1|1|0|Box||1530|2580|"});
        start();
        canvas.forget();
    }

    void tool(int t) { w.penTools[t].click(); }
    // The default position is fixed on purpose: repeated moves land on one spot, so whatever they
    // draw is a line of zero length, which is what dots() expects.
    void move(int buttons, double x = 1000, double y = 800) { w.courtPanel.mouseMove({buttons, 0, x, y}); }

    // The tools that show the active border.
    std::vector<int> activeTools()
    {
        std::vector<int> active;
        for (int t = 0; t <= 4; ++t)
            if (w.penTools[t].BorderStyle == 1)
                active.push_back(t);
        return active;
    }

    // The dots drawn since the last look, as pen width and colour.
    std::vector<Pen> dots()
    {
        std::vector<Pen> pens;
        // Usable only after moves that stay on one spot. A stroke with any length has different
        // end points and fails these expectations.
        for (const Primitive& p : canvas.primitives()) {
            EXPECT_EQ(p.kind, Primitive::Kind::Line);
            EXPECT_EQ(p.x1, p.x2);
            EXPECT_EQ(p.y1, p.y2);
            pens.push_back(p.pen);
        }
        canvas.forget();
        return pens;
    }
};

TEST_F(SketchTest, ToolClicksChooseInkAndClickingTheActiveToolSwitchesOff)
{
    // The rows run in order on one window and build on each other. The second Red click switches
    // off because the first left Red active, and Blue after Black must move the border, not add a
    // second one.
    const struct {
        int clicked;
        std::vector<int> active;
        std::optional<Colour> ink;
        MousePointer pointer;
    } clicks[] = {
        {Red, {Red}, Colour{128, 0, 0}, MousePointer::Custom},
        {Red, {}, std::nullopt, MousePointer::Default},
        {Black, {Black}, Colour{0, 0, 0}, MousePointer::Custom},
        {Blue, {Blue}, Colour{0, 0, 128}, MousePointer::Custom},
        {Eraser, {Eraser}, Colour{168, 129, 74}, MousePointer::Custom},  // the court colour
        {ClearCourt, {}, std::nullopt, MousePointer::Default},
    };
    for (const auto& c : clicks) {
        tool(c.clicked);
        EXPECT_EQ(activeTools(), c.active) << "after clicking tool " << c.clicked;
        EXPECT_EQ(w.penColour, c.ink) << "after clicking tool " << c.clicked;
        EXPECT_EQ(w.courtPanel.Pointer, c.pointer) << "after clicking tool " << c.clicked;
    }
}

TEST_F(SketchTest, OnlyExactlyOneButtonDraws)
{
    // Taken from the panel because the right button draws in the colour of the court, whatever
    // tool is active.
    const Colour court = w.courtPanel.BackColor;
    move(mouse::left);
    EXPECT_TRUE(dots().empty()) << "no tool active";

    tool(Blue);
    // Buttons are a bit mask, so left and right together form a value of their own that equals
    // neither. Only exactly left (ink, width 6) or exactly right (court colour, width 10) may
    // draw.
    const struct {
        int buttons;
        std::vector<Pen> drawn;
    } moves[] = {
        {mouse::left, {{Colour{0, 0, 128}, 6}}},
        {mouse::right, {{court, 10}}},
        {mouse::left | mouse::right, {}},
        {mouse::middle, {}},
        {mouse::left | mouse::middle, {}},
        {0, {}},
    };
    for (const auto& m : moves) {
        move(m.buttons);
        EXPECT_EQ(dots(), m.drawn) << "buttons " << m.buttons;
    }

}

TEST_F(SketchTest, AStrokeIsOneLineHoweverFastThePointerMoves)
{
    tool(Red);
    const Pen red{Colour{128, 0, 0}, 6};
    // The press fixes where the stroke begins: together with the first move it must give a dot at
    // 50,100 and a line on to 100,200.
    w.courtPanel.mouseDown({mouse::left, 0, 50, 100});
    move(mouse::left, 100, 200);
    move(mouse::left, 900, 700);
    move(mouse::left, 2000, 700);
    // Ends the stroke. Without this the move to 3000,300 would be joined to 2000,700 by a long
    // line instead of starting with a dot.
    w.courtPanel.mouseUp({mouse::left, 0, 2000, 700});
    move(mouse::left, 3000, 300);  // a new stroke
    move(mouse::right, 3100, 300); // another button: a stroke of its own
    move(mouse::right, 3200, 400);
    // A move without buttons draws nothing but breaks the stroke, so 3400,400 is a dot and not a
    // line from 3200,400.
    move(0, 3300, 400);
    move(mouse::right, 3400, 400);

    const struct {
        double x1, y1, x2, y2;
        Pen pen;
    } expected[] = {
        {50, 100, 50, 100, red},        {50, 100, 100, 200, red},         {100, 200, 900, 700, red},        {900, 700, 2000, 700, red},
        {3000, 300, 3000, 300, red},    {3100, 300, 3100, 300, {w.courtPanel.BackColor, 10}},
        {3100, 300, 3200, 400, {w.courtPanel.BackColor, 10}}, {3400, 400, 3400, 400, {w.courtPanel.BackColor, 10}},
    };
    // Must stop the test on a mismatch, because the loop below indexes the recorded primitives by
    // the expected count.
    ASSERT_EQ(canvas.primitives().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Primitive& p = canvas.primitives()[i];
        EXPECT_EQ(std::tie(p.x1, p.y1, p.x2, p.y2), std::tie(expected[i].x1, expected[i].y1, expected[i].x2, expected[i].y2))
            << i;
        EXPECT_EQ(p.pen, expected[i].pen) << i;
    }
}

TEST_F(SketchTest, EraserKeepsTheCourtColourOfWhenItWasChosen)
{
    const Colour chosenWith = w.courtPanel.BackColor;
    tool(Eraser);
    move(mouse::left);
    // Width 12 applies while the ink equals the current court colour. Once the court turns darker
    // below, the same ink draws with the ordinary width 6, while the right button follows the new
    // colour.
    EXPECT_EQ(dots(), (std::vector<Pen>{{chosenWith, 12}}));

    const Colour darker{100, 80, 40};
    w.courtPanel.BackColor = darker;
    move(mouse::left);
    EXPECT_EQ(dots(), (std::vector<Pen>{{chosenWith, 6}})) << "the ink no longer matches the court";
    move(mouse::right);
    EXPECT_EQ(dots(), (std::vector<Pen>{{darker, 10}}));
}

TEST_F(SketchTest, ReleasingTheMouseOnTheCourtResetsThePen)
{
    tool(Red);
    move(mouse::left);
    EXPECT_EQ(canvas.penWidth(), 6);
    w.courtPanel.mouseUp({mouse::left, 0, 1000, 800});
    EXPECT_EQ(canvas.penWidth(), 1);
}

TEST_F(SketchTest, ClearingTheCourtWipesTheInkAndEndsDrawing)
{
    tool(Red);
    move(mouse::left);
    // Compared as a difference, so clears made before this point do not matter.
    const int clears = canvas.clearCount();
    // Any colour but black will do: it makes the later check for a black fill show that clearing
    // really reset it.
    canvas.setFillColour(colours::white);

    tool(ClearCourt);
    EXPECT_EQ(canvas.clearCount(), clears + 1);
    for (const Primitive& p : canvas.primitives())
        EXPECT_NE(p.pen.colour, (Colour{128, 0, 0})) << "the red ink is gone";
    EXPECT_EQ(canvas.fillColour(), colours::black);
    EXPECT_TRUE(activeTools().empty());
    EXPECT_FALSE(w.penColour);
    EXPECT_EQ(w.courtPanel.Pointer, MousePointer::Default);

    canvas.forget();
    move(mouse::left);
    EXPECT_TRUE(canvas.primitives().empty());
}

TEST_F(SketchTest, MovingOverTheCourtRemovesTheStepButtonHoverBorders)
{
    const std::array<Image*, 3> buttons{&w.stepForwardButton, &w.stepBackButton, &w.lowerStepForwardButton};
    for (Image* b : buttons)
        b->BorderStyle = 1;
    // No button is held and no tool is active, so removing the borders must not depend on drawing.
    move(0);
    for (const Image* b : buttons)
        EXPECT_EQ(b->BorderStyle, 0) << b->name();
}

} // namespace
} // namespace velkaro::testing
