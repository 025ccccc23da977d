/*
 * Checks the marks that drawCourt leaves on a RecordingCanvas, which keeps them as Primitive
 * values that can be compared. Small helpers build expected marks, compare them within a tolerance
 * and count them in a drawing, while the fixture's draw() clears the canvas, draws one court and
 * hands back the recorded list. Some tests compare fixed coordinates at one panel size; others
 * check rules at several sizes, namely that marks stay inside the panel and are symmetric about
 * the line through the baskets. Coordinates are in twips, with y growing downwards from the top
 * edge.
 */
#include "court/court_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace velkaro;

namespace {

// Angles are compared within 1e-6, and this value is about 2.65e-6 below the full pi. A more exact
// constant here would therefore stop matching arcs drawn with 3.14159.
constexpr double pi = 3.14159;
constexpr Colour white = colours::white;
constexpr Colour black = colours::black;
// A foreground colour no mark names, so rows drawn "in the foreground" are told apart.
constexpr Colour fore{10, 20, 30};
constexpr PenStyle solid = PenStyle::Solid;
constexpr PenStyle dash = PenStyle::Dash;

// The fields a line does not use, such as the radius and the angles, keep their defaults. They are
// compared by same() as well, so a drawn line must leave them alone too.
Primitive L(double x1, double y1, double x2, double y2, int width, Colour colour, PenStyle style = solid)
{
    Primitive p{Primitive::Kind::Line};
    p.x1 = x1, p.y1 = y1, p.x2 = x2, p.y2 = y2;
    p.pen = {colour, width, style};
    return p;
}

// The centre goes into x1 and y1, the fields that hold a line's first end, so a check on x1 tests
// the centre of a round mark.
Primitive C(double cx, double cy, double r, int width, Colour colour)
{
    Primitive p{Primitive::Kind::Circle};
    p.x1 = cx, p.y1 = cy, p.radius = r;
    p.pen = {colour, width, solid};
    return p;
}

// The angles are in radians, and their order chooses the half: 0 to pi is the upper half on the
// panel, pi to 0 the lower. Swapping them gives the other half, not the same arc drawn backwards.
Primitive A(double cx, double cy, double r, double start, double end, int width, Colour colour,
            PenStyle style = solid)
{
    Primitive p{Primitive::Kind::Arc};
    p.x1 = cx, p.y1 = cy, p.radius = r, p.start = start, p.end = end;
    p.pen = {colour, width, style};
    return p;
}

// The tolerance is absolute, wide enough for expected values written as rounded decimals, such as
// 2346.428571428571.
bool near(double a, double b) { return std::fabs(a - b) < 1e-6; }

bool same(const Primitive& a, const Primitive& b)
{
    // Geometry may differ by rounding, but the pen must be equal. Ends are compared in order, so a
    // line drawn from its other end counts as a different mark.
    return a.kind == b.kind && near(a.x1, b.x1) && near(a.y1, b.y1) && near(a.x2, b.x2) && near(a.y2, b.y2) &&
           near(a.radius, b.radius) && near(a.start, b.start) && near(a.end, b.end) && near(a.aspect, b.aspect) &&
           a.pen == b.pen;
}

// How often the mark is in the drawing.
long countOf(const std::vector<Primitive>& drawn, const Primitive& mark)
{
    return std::count_if(drawn.begin(), drawn.end(), [&](const Primitive& p) { return same(p, mark); });
}

// The mark reflected in the vertical line through the baskets, x = W / 2.
Primitive mirrored(Primitive p, double W)
{
    // Only x changes and the ends keep their order: with W = 6570 a line from 2463.75 to 4106.25
    // becomes one from 4106.25 to 2463.75. A symmetric line thus comes out reversed, which callers
    // have to allow for.
    p.x1 = W - p.x1;
    p.x2 = W - p.x2;
    return p;
}

// Points the mark passes through: a line's ends; a circle's left, right, top and bottom;
// an arc's ends and middle (every arc of the court is a half circle).
std::vector<std::pair<double, double>> pointsOf(const Primitive& p)
{
    // The sine is subtracted because y grows downwards, so pi / 2 is the top of a circle.
    const auto at = [&](double angle) { return std::pair{p.x1 + p.radius * std::cos(angle), p.y1 - p.radius * std::sin(angle)}; };
    switch (p.kind) {
    case Primitive::Kind::Line:
        return {{p.x1, p.y1}, {p.x2, p.y2}};
    case Primitive::Kind::Circle:
        return {at(0), at(pi / 2), at(pi), at(3 * pi / 2)};
    case Primitive::Kind::Arc:
        // An arc whose start is greater than its end passes through its lowest point. The outer
        // free-throw half, with centre y 2315.55 and radius 821.25, has its middle at y = 3136.8.
        return {at(p.start), at(p.end), at(p.start > p.end ? 3 * pi / 2 : pi / 2)};
    case Primitive::Kind::Clear:
        break;
    }
    return {};
}

class CourtDrawingTest : public ::testing::Test {
protected:
    RecordingCanvas canvas;
    void SetUp() override
    {
        canvas.setForeColour(fore);
        // Left over from earlier drawing; the court must not inherit it.
        canvas.setPenWidth(6);
        canvas.setPenStyle(PenStyle::Dot);
    }

    // Clearing first lets a test draw repeatedly and count the marks of one court alone. The
    // result refers to the canvas's own list, so it has to be copied if it must outlast the next
    // draw().
    const std::vector<Primitive>& draw(double W, double H, bool fullCourt)
    {
        canvas.clear();
        drawCourt(canvas, W, H, fullCourt);
        return canvas.primitives();
    }
};

// Marks of the courts on the design panel, 6570 x 5385 twips, worked out by hand.
TEST_F(CourtDrawingTest, MarksOnTheDesignPanel)
{
    // The coordinates follow from fractions of the panel. On the half court the free-throw line
    // lies at 0.43 * 5385 = 2315.55, and the three-point radius 0.4 * 6570 = 2628 puts the right
    // corner line at 3285 + 2628 = 5913. On the full court the left sideline is at 6570 / 4 =
    // 1642.5, and the bottom free-throw circle mirrors the top one: 5385 - 1184.7 = 4200.3.
    const struct {
        const char* what;
        bool fullCourt;
        Primitive mark;
    } cases[] = {
        {"baseline", false, L(0, 15, 6540, 15, 2, white)},
        {"half-court line", false, L(0, 5355, 6540, 5355, 2, white)},
        {"backboard front edge", false, L(2847, 269.25, 3723, 269.25, 1, fore)},
        {"rim", false, C(3285, 400.65, 131.4, 1, black)},
        {"free-throw line", false, L(2463.75, 2315.55, 4106.25, 2315.55, 2, white)},
        {"free-throw circle, outer half", false, A(3285, 2315.55, 821.25, pi, 0, 2, white)},
        {"free-throw circle, inner half: dashed is solid at 2 pixels", false, A(3285, 2315.55, 821.25, 0, pi, 2, white)},
        {"left lane line", false, L(2463.75, 2315.55, 2463.75, 1, 2, white)},
        {"lowest block", false, L(2463.75, 644.2, 2346.428571428571, 644.2, 2, white)},
        {"centre circle", false, A(3285, 5365, 547.5, 0, pi, 2, white)},
        {"three-point arc", false, A(3285, 512.857142857143, 2628, pi, 0, 2, white)},
        {"right corner line", false, L(5913, 0, 5913, 512.857142857143, 2, white)},
        {"left sideline", true, L(1642.5, 0, 1642.5, 5385, 2, white)},
        {"top baseline", true, L(4927.5, 0, 1642.5, 0, 2, white)},
        {"top rim", true, C(3285, 266.025, 93.857142857143, 1, fore)},
        {"top free-throw circle, inner half", true, A(3285, 1184.7, 438, 0, pi, 1, white, dash)},
        {"highest top block", true, L(2847, 285.1, 2815.714285714286, 285.1, 1, white)},
        {"bottom free-throw circle, inner half", true, A(3285, 4200.3, 438, pi, 0, 1, white, dash)},
        {"lowest bottom block", true, L(3723, 5059.9, 3754.285714285714, 5059.9, 1, white)},
        {"half-court line", true, L(1642.5, 2692.5, 4927.5, 2692.5, 1, white)},
        {"centre circle", true, C(3285, 2692.5, 219, 1, white)},
        {"inner centre circle", true, C(3285, 2692.5, 82.125, 1, white)},
        {"bottom three-point arc", true, A(3285, 5048.4375, 1314, 0, pi, 1, white)},
        {"bottom left corner line", true, L(1971, 5385, 1971, 5048.4375, 1, white)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A count of exactly one also catches a mark drawn twice.
        EXPECT_EQ(countOf(draw(6570, 5385, c.fullCourt), c.mark), 1) << describe(c.mark);
    }
    // The table lists a selection of marks; the totals catch a mark added or lost elsewhere on the
    // court.
    EXPECT_EQ(draw(6570, 5385, false).size(), 28u);
    EXPECT_EQ(draw(6570, 5385, true).size(), 85u);
}

// The design panel, a larger window, and a panel near the window's minimum size.
const std::pair<double, double> PanelSizes[] = {{6570, 5385}, {9000, 7426}, {4380, 3590}};

TEST_F(CourtDrawingTest, EveryMarkLiesInsideThePanel)
{
    for (const auto& [W, H] : PanelSizes) {
        for (bool fullCourt : {false, true}) {
            SCOPED_TRACE(std::to_string(W) + " x " + std::to_string(H) + (fullCourt ? " full court" : " half court"));
            for (const Primitive& p : draw(W, H, fullCourt)) {
                // These points include the extremes of a line, a circle and an upper or lower half
                // circle, so if they are inside, the whole mark is. The width of the pen is not
                // counted.
                for (const auto& [x, y] : pointsOf(p)) {
                    EXPECT_TRUE(x >= -1e-6 && x <= W + 1e-6 && y >= -1e-6 && y <= H + 1e-6) << describe(p);
                }
            }
            // The court has to leave the pen thin and solid, whatever it was before, so that later
            // drawing does not inherit a dashed or wide one.
            EXPECT_EQ(canvas.penWidth(), 1);
            EXPECT_EQ(canvas.penStyle(), PenStyle::Solid);
        }
    }
}

// Both courts are symmetric about the line through the baskets, but for the half court's
// outline: its fixed insets keep a 2-pixel pen inside the panel.
TEST_F(CourtDrawingTest, EveryMarkHasItsMirrorImageAcrossTheBaskets)
{
    for (const auto& [W, H] : PanelSizes) {
        for (bool fullCourt : {false, true}) {
            SCOPED_TRACE(std::to_string(W) + " x " + std::to_string(H) + (fullCourt ? " full court" : " half court"));
            const std::vector<Primitive> drawn = draw(W, H, fullCourt);
            // The half court's first four marks are its outline, which is not symmetric and is
            // checked by itself below.
            for (std::size_t i = fullCourt ? 0 : 4; i < drawn.size(); ++i) {
                const Primitive& p = drawn[i];
                if (p.kind == Primitive::Kind::Line) {
                    const Primitive reversed = [&] {
                        Primitive r = mirrored(p, W);
                        std::swap(r.x1, r.x2);
                        std::swap(r.y1, r.y2);
                        return r;
                    }();
                    // The mirror image may have been drawn from either end. A line that crosses
                    // the axis evenly is its own image once reversed, so it satisfies the check by
                    // itself.
                    EXPECT_GE(countOf(drawn, mirrored(p, W)) + countOf(drawn, reversed), 1) << describe(p);
                } else {
                    // The arcs are upper or lower halves, so a centre on the axis is enough to
                    // make them symmetric.
                    EXPECT_TRUE(near(p.x1, W / 2)) << describe(p);
                }
            }
            if (!fullCourt) {
                // At W = 6570 the right side is drawn at x = 6540 and the left at 15, while the
                // mirror image of 6540 would be 30.
                const std::vector<Primitive> outline{L(0, 15, W - 30, 15, 2, white), L(W - 30, 1, W - 30, H - 30, 2, white),
                                                     L(0, H - 30, W - 30, H - 30, 2, white), L(15, 0, 15, H - 30, 2, white)};
                for (const Primitive& line : outline)
                    EXPECT_EQ(countOf(drawn, line), 1) << describe(line);
            }
        }
    }
}

TEST(CourtDrawing, FullCourtTopBlocksOfAShortPanelLieAboveTheEdge)
{
    RecordingCanvas canvas;
    // The highest top blocks are at y = 0.06 * H - 38, which gives -2 here. The smallest height in
    // PanelSizes, 3590, gives 177.4, so the test of marks inside the panel does not meet this
    // case.
    const double H = 600;
    drawCourt(canvas, 3000, H, true);
    int above = 0;
    for (const Primitive& p : canvas.primitives())
        if (p.y1 < 0) {
            EXPECT_EQ(p.kind, Primitive::Kind::Line);
            EXPECT_EQ(p.y1, p.y2);
            ++above;
        }
    // 0.06 * 600 = 36: the blocks at d = 38 are the only ones above.
    EXPECT_EQ(above, 2);
}

} // namespace
