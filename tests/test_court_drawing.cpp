#include "court/court_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace velkaro;

namespace {

constexpr double pi = 3.14159;
constexpr Colour white = colours::white;
constexpr Colour black = colours::black;
// A foreground colour no mark names, so rows drawn "in the foreground" are told apart.
constexpr Colour fore{10, 20, 30};
constexpr PenStyle solid = PenStyle::Solid;
constexpr PenStyle dash = PenStyle::Dash;

Primitive L(double x1, double y1, double x2, double y2, int width, Colour colour, PenStyle style = solid)
{
    Primitive p{Primitive::Kind::Line};
    p.x1 = x1, p.y1 = y1, p.x2 = x2, p.y2 = y2;
    p.pen = {colour, width, style};
    return p;
}

Primitive C(double cx, double cy, double r, int width, Colour colour)
{
    Primitive p{Primitive::Kind::Circle};
    p.x1 = cx, p.y1 = cy, p.radius = r;
    p.pen = {colour, width, solid};
    return p;
}

Primitive A(double cx, double cy, double r, double start, double end, int width, Colour colour,
            PenStyle style = solid)
{
    Primitive p{Primitive::Kind::Arc};
    p.x1 = cx, p.y1 = cy, p.radius = r, p.start = start, p.end = end;
    p.pen = {colour, width, style};
    return p;
}

// The half court mark by mark, in drawing order. The outline keeps fixed insets of 15
// and 30 twips at every size so a 2-pixel pen stays inside the panel.
std::vector<Primitive> expectedHalfCourt(double W, double H)
{
    return {
        L(0, 15, W - 30, 15, 2, white),
        L(W - 30, 1, W - 30, H - 30, 2, white),
        L(0, H - 30, W - 30, H - 30, 2, white),
        L(15, 0, 15, H - 30, 2, white),
        L(W / 2 - W / 15, 0.05 * H, W / 2 + W / 15, 0.05 * H, 1, fore),
        L(W / 2 - W / 15, 0.045 * H, W / 2 + W / 15, 0.045 * H, 1, fore),
        L(W / 2 - W / 15, 0.05 * H, W / 2 - W / 15, 0.045 * H, 1, fore),
        L(W / 2 + W / 15, 0.05 * H, W / 2 + W / 15, 0.045 * H, 1, fore),
        C(W / 2, 0.05 * H + W / 50, W / 50, 1, black),
        L(W / 2 - W / 8, 0.43 * H, W / 2 + W / 8, 0.43 * H, 2, white),
        A(W / 2, 0.43 * H, W / 8, pi, 0, 2, white),
        // Asked for dashed, but a 2-pixel pen only draws solid.
        A(W / 2, 0.43 * H, W / 8, 0, pi, 2, white),
        L(W / 2 - W / 8, 0.43 * H, W / 2 - W / 8, 1, 2, white),
        L(W / 2 + W / 8, 0.43 * H, W / 2 + W / 8, 1, 2, white),
        L(W / 2 - W / 8, 0.32 * H, W / 2 - W / 7, 0.32 * H, 2, white),
        L(W / 2 - W / 8, 0.22 * H, W / 2 - W / 7, 0.22 * H, 2, white),
        L(W / 2 - W / 8, 0.12 * H, W / 2 - W / 7, 0.12 * H, 2, white),
        L(W / 2 + W / 8, 0.32 * H, W / 2 + W / 7, 0.32 * H, 2, white),
        L(W / 2 + W / 8, 0.22 * H, W / 2 + W / 7, 0.22 * H, 2, white),
        L(W / 2 + W / 8, 0.12 * H, W / 2 + W / 7, 0.12 * H, 2, white),
        L(W / 2 - W / 8, 0.12 * H - 1, W / 2 - W / 7, 0.12 * H - 1, 2, white),
        L(W / 2 + W / 8, 0.12 * H - 1, W / 2 + W / 7, 0.12 * H - 1, 2, white),
        L(W / 2 - W / 8, 0.12 * H - 2, W / 2 - W / 7, 0.12 * H - 2, 2, white),
        L(W / 2 + W / 8, 0.12 * H - 2, W / 2 + W / 7, 0.12 * H - 2, 2, white),
        A(W / 2, H - 20, W / 12, 0, pi, 2, white),
        A(W / 2, H / 10.5, W / 2.5, pi, 0, 2, white),
        L(W / 10, 0, W / 10, H / 10.5, 2, white),
        L(9 * W / 10, 0, 9 * W / 10, H / 10.5, 2, white),
    };
}

// The full court mark by mark, in drawing order.
std::vector<Primitive> expectedFullCourt(double W, double H)
{
    std::vector<Primitive> rows{
        L(W / 4, 0, W / 4, H, 2, white),
        L(W / 4, H, 3 * W / 4, H, 2, white),
        L(3 * W / 4, H, 3 * W / 4, 0, 2, white),
        L(3 * W / 4, 0, W / 4, 0, 2, white),
        L(W / 2 - W / 25, 0.025 * H, W / 2 + W / 25, 0.025 * H, 1, fore),
        L(W / 2 - W / 25, 0.02 * H, W / 2 + W / 25, 0.02 * H, 1, fore),
        L(W / 2 - W / 25, 0.025 * H, W / 2 - W / 25, 0.02 * H, 1, fore),
        L(W / 2 + W / 25, 0.025 * H, W / 2 + W / 25, 0.02 * H, 1, fore),
        C(W / 2, 0.025 * H + W / 50, W / 70, 1, fore),
        L(W / 2 - W / 15, 0.22 * H, W / 2 + W / 15, 0.22 * H, 1, white),
        A(W / 2, 0.22 * H, W / 15, pi, 0, 1, white),
        A(W / 2, 0.22 * H, W / 15, 0, pi, 1, white, dash),
        L(W / 2 - W / 15, 0.22 * H, W / 2 - W / 15, 0, 1, white),
        L(W / 2 + W / 15, 0.22 * H, W / 2 + W / 15, 0, 1, white),
        L(W / 2 - W / 15, 0.16 * H, W / 2 - W / 14, 0.16 * H, 1, white),
        L(W / 2 - W / 15, 0.11 * H, W / 2 - W / 14, 0.11 * H, 1, white),
        L(W / 2 - W / 15, 0.06 * H, W / 2 - W / 14, 0.06 * H, 1, white),
        L(W / 2 + W / 15, 0.16 * H, W / 2 + W / 14, 0.16 * H, 1, white),
        L(W / 2 + W / 15, 0.11 * H, W / 2 + W / 14, 0.11 * H, 1, white),
        L(W / 2 + W / 15, 0.06 * H, W / 2 + W / 14, 0.06 * H, 1, white),
    };
    for (double d : {2, 6, 10, 14, 18, 22, 26, 30, 34, 38}) {
        rows.push_back(L(W / 2 - W / 15, 0.06 * H - d, W / 2 - W / 14, 0.06 * H - d, 1, white));
        rows.push_back(L(W / 2 + W / 15, 0.06 * H - d, W / 2 + W / 14, 0.06 * H - d, 1, white));
    }
    std::vector<Primitive> bottom{
        L(W / 2 - W / 25, 0.975 * H, W / 2 + W / 25, 0.975 * H, 1, fore),
        L(W / 2 - W / 25, 0.98 * H, W / 2 + W / 25, 0.98 * H, 1, fore),
        L(W / 2 - W / 25, 0.975 * H, W / 2 - W / 25, 0.98 * H, 1, fore),
        L(W / 2 + W / 25, 0.975 * H, W / 2 + W / 25, 0.98 * H, 1, fore),
        C(W / 2, 0.975 * H - W / 50, W / 70, 1, fore),
        L(W / 2 - W / 15, 0.78 * H, W / 2 + W / 15, 0.78 * H, 1, white),
        A(W / 2, 0.78 * H, W / 15, 0, pi, 1, white),
        A(W / 2, 0.78 * H, W / 15, pi, 0, 1, white, dash),
        L(W / 2 - W / 15, 0.78 * H, W / 2 - W / 15, H, 1, white),
        L(W / 2 + W / 15, 0.78 * H, W / 2 + W / 15, H, 1, white),
        L(W / 2 - W / 15, 0.84 * H, W / 2 - W / 14, 0.84 * H, 1, white),
        L(W / 2 - W / 15, 0.89 * H, W / 2 - W / 14, 0.89 * H, 1, white),
        L(W / 2 - W / 15, 0.94 * H, W / 2 - W / 14, 0.94 * H, 1, white),
        L(W / 2 + W / 15, 0.84 * H, W / 2 + W / 14, 0.84 * H, 1, white),
        L(W / 2 + W / 15, 0.89 * H, W / 2 + W / 14, 0.89 * H, 1, white),
        L(W / 2 + W / 15, 0.94 * H, W / 2 + W / 14, 0.94 * H, 1, white),
    };
    rows.insert(rows.end(), bottom.begin(), bottom.end());
    for (double d : {2, 6, 10, 14, 18, 22, 26, 30, 34, 38}) {
        rows.push_back(L(W / 2 - W / 15, 0.94 * H - d, W / 2 - W / 14, 0.94 * H - d, 1, white));
        rows.push_back(L(W / 2 + W / 15, 0.94 * H - d, W / 2 + W / 14, 0.94 * H - d, 1, white));
    }
    std::vector<Primitive> middle{
        L(W / 4, H / 2, 3 * W / 4, H / 2, 1, white),
        C(W / 2, H / 2, W / 30, 1, white),
        C(W / 2, H / 2, W / 80, 1, white),
        A(W / 2, H / 16, W / 5, pi, 0, 1, white),
        L(3 * W / 10, 0, 3 * W / 10, H / 16, 1, white),
        L(7 * W / 10, 0, 7 * W / 10, H / 16, 1, white),
        A(W / 2, 15 * H / 16, W / 5, 0, pi, 1, white),
        L(3 * W / 10, H, 3 * W / 10, 15 * H / 16, 1, white),
        L(7 * W / 10, H, 7 * W / 10, 15 * H / 16, 1, white),
    };
    rows.insert(rows.end(), middle.begin(), middle.end());
    return rows;
}

bool near(double a, double b) { return std::fabs(a - b) < 1e-6; }

bool same(const Primitive& a, const Primitive& b)
{
    return a.kind == b.kind && near(a.x1, b.x1) && near(a.y1, b.y1) && near(a.x2, b.x2) && near(a.y2, b.y2) &&
           near(a.radius, b.radius) && near(a.start, b.start) && near(a.end, b.end) && near(a.aspect, b.aspect) &&
           a.pen == b.pen;
}

void expectDrawing(const std::vector<Primitive>& drawn, const std::vector<Primitive>& expected)
{
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t i = 0; i < drawn.size(); ++i)
        EXPECT_TRUE(same(drawn[i], expected[i]))
            << "mark " << i << "\n  drawn:    " << describe(drawn[i]) << "\n  expected: " << describe(expected[i]);
}

struct PanelSize {
    double width, height;
};

class CourtDrawingTest : public ::testing::TestWithParam<PanelSize> {
protected:
    RecordingCanvas canvas;
    void SetUp() override
    {
        canvas.setForeColour(fore);
        // Left over from earlier drawing; the court must not inherit it.
        canvas.setPenWidth(6);
        canvas.setPenStyle(PenStyle::Dot);
    }
};

TEST_P(CourtDrawingTest, HalfCourtDrawsEveryMarkInOrder)
{
    const auto [W, H] = GetParam();
    drawCourt(canvas, W, H, false);
    expectDrawing(canvas.primitives(), expectedHalfCourt(W, H));
    EXPECT_EQ(canvas.penWidth(), 1);
    EXPECT_EQ(canvas.penStyle(), PenStyle::Solid);
}

TEST_P(CourtDrawingTest, FullCourtDrawsEveryMarkInOrder)
{
    const auto [W, H] = GetParam();
    drawCourt(canvas, W, H, true);
    expectDrawing(canvas.primitives(), expectedFullCourt(W, H));
    EXPECT_EQ(canvas.penWidth(), 1);
    EXPECT_EQ(canvas.penStyle(), PenStyle::Solid);
}

// The design panel, a larger window, and a panel near the window's minimum size.
INSTANTIATE_TEST_SUITE_P(PanelSizes, CourtDrawingTest,
                         ::testing::Values(PanelSize{6570, 5385}, PanelSize{9000, 7426}, PanelSize{4380, 3590}));

TEST(CourtDrawing, FullCourtTopBlocksOfAShortPanelLieAboveTheEdge)
{
    RecordingCanvas canvas;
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
