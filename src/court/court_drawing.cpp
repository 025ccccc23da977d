#include "court/court_drawing.h"

#include <cmath>

namespace velkaro {

namespace {

constexpr double pi = 3.14159;
constexpr Colour white = colours::white;
constexpr Colour black = colours::black;

// Pens grow with the court's zoom, so the lines keep their weight on a larger court.
int penPixels(int pixels, double zoom)
{
    return static_cast<int>(std::lround(pixels * zoom));
}

void drawHalfCourt(Canvas& c, double W, double H, double zoom)
{
    // The outline sits inside the panel's bottom and right edges so a 2-pixel pen shows.
    const double inset = 15 * zoom, edge = 30 * zoom;
    c.line(0, inset, W - edge, inset, white);
    c.line(W - edge, 1, W - edge, H - edge, white);
    c.line(0, H - edge, W - edge, H - edge, white);
    c.line(inset, 0, inset, H - edge, white);

    c.setPenWidth(penPixels(1, zoom));
    const double boardLeft = W / 2 - W / 15, boardRight = W / 2 + W / 15;
    c.line(boardLeft, 0.05 * H, boardRight, 0.05 * H);
    c.line(boardLeft, 0.045 * H, boardRight, 0.045 * H);
    c.line(boardLeft, 0.05 * H, boardLeft, 0.045 * H);
    c.line(boardRight, 0.05 * H, boardRight, 0.045 * H);
    c.circle(W / 2, 0.05 * H + W / 50, W / 50, black);

    c.setPenWidth(penPixels(2, zoom));
    const double laneLeft = W / 2 - W / 8, laneRight = W / 2 + W / 8;
    const double freeThrowY = 0.43 * H;
    c.line(laneLeft, freeThrowY, laneRight, freeThrowY, white);
    c.arc(W / 2, freeThrowY, W / 8, pi, 0, 1, white);
    // A 2-pixel pen draws this dashed half solid; only 1-pixel pens show patterns.
    c.setPenStyle(PenStyle::Dash);
    c.arc(W / 2, freeThrowY, W / 8, 0, pi, 1, white);
    c.setPenStyle(PenStyle::Solid);
    c.line(laneLeft, freeThrowY, laneLeft, 1, white);
    c.line(laneRight, freeThrowY, laneRight, 1, white);

    const double markLeft = W / 2 - W / 7, markRight = W / 2 + W / 7;
    for (double y : {0.32 * H, 0.22 * H, 0.12 * H})
        c.line(laneLeft, y, markLeft, y, white);
    for (double y : {0.32 * H, 0.22 * H, 0.12 * H})
        c.line(laneRight, y, markRight, y, white);
    // The blocks: the marks nearest the basket thickened upwards.
    for (int i = 1; i <= 2; ++i) {
        c.line(laneLeft, 0.12 * H - i, markLeft, 0.12 * H - i, white);
        c.line(laneRight, 0.12 * H - i, markRight, 0.12 * H - i, white);
    }

    c.arc(W / 2, H - 20, W / 12, 0, pi, 1, white);
    c.arc(W / 2, H / 10.5, W / 2.5, pi, 0, 1, white);
    c.line(W / 2 - W / 2.5, 0, W / 2 - W / 2.5, H / 10.5, white);
    c.line(W / 2 + W / 2.5, 0, W / 2 + W / 2.5, H / 10.5, white);
}

// One end of the full court: backboard, rim, free-throw circle, lane and its marks.
void drawFullCourtEnd(Canvas& c, double W, double H, bool top, double zoom)
{
    const double boardLeft = W / 2 - W / 25, boardRight = W / 2 + W / 25;
    const double boardFront = top ? 0.025 * H : 0.975 * H;
    const double boardBack = top ? 0.02 * H : 0.98 * H;
    c.line(boardLeft, boardFront, boardRight, boardFront);
    c.line(boardLeft, boardBack, boardRight, boardBack);
    c.line(boardLeft, boardFront, boardLeft, boardBack);
    c.line(boardRight, boardFront, boardRight, boardBack);
    c.circle(W / 2, top ? boardFront + W / 50 : boardFront - W / 50, W / 70);

    const double laneLeft = W / 2 - W / 15, laneRight = W / 2 + W / 15;
    const double freeThrowY = top ? 0.22 * H : 0.78 * H;
    const double baselineY = top ? 0 : H;
    // The solid half of the free-throw circle faces the middle of the court.
    const double outerStart = top ? pi : 0, outerEnd = top ? 0 : pi;
    c.line(laneLeft, freeThrowY, laneRight, freeThrowY, white);
    c.arc(W / 2, freeThrowY, W / 15, outerStart, outerEnd, 1, white);
    // Dashes show only with a 1-pixel pen, at any zoom.
    c.setPenWidth(1);
    c.setPenStyle(PenStyle::Dash);
    c.arc(W / 2, freeThrowY, W / 15, outerEnd, outerStart, 1, white);
    c.setPenStyle(PenStyle::Solid);
    c.setPenWidth(penPixels(1, zoom));
    c.line(laneLeft, freeThrowY, laneLeft, baselineY, white);
    c.line(laneRight, freeThrowY, laneRight, baselineY, white);

    const double markLeft = W / 2 - W / 14, markRight = W / 2 + W / 14;
    const double marks[3] = {top ? 0.16 * H : 0.84 * H, top ? 0.11 * H : 0.89 * H, top ? 0.06 * H : 0.94 * H};
    for (double y : marks)
        c.line(laneLeft, y, markLeft, y, white);
    for (double y : marks)
        c.line(laneRight, y, markRight, y, white);
    // The blocks are drawn upwards at both ends, so the bottom ones overlap the mark
    // from above; on a short panel the top ones fall above the panel and are clipped.
    for (int d = 2; d <= 38; d += 4) {
        c.line(laneLeft, marks[2] - d, markLeft, marks[2] - d, white);
        c.line(laneRight, marks[2] - d, markRight, marks[2] - d, white);
    }
}

void drawFullCourt(Canvas& c, double W, double H, double zoom)
{
    c.line(W / 4, 0, W / 4, H, white);
    c.line(W / 4, H, W - W / 4, H, white);
    c.line(W - W / 4, H, W - W / 4, 0, white);
    c.line(W - W / 4, 0, W / 4, 0, white);

    c.setPenWidth(penPixels(1, zoom));
    drawFullCourtEnd(c, W, H, true, zoom);
    drawFullCourtEnd(c, W, H, false, zoom);

    c.line(W / 4, H / 2, W - W / 4, H / 2, white);
    c.circle(W / 2, H / 2, W / 30, white);
    c.circle(W / 2, H / 2, W / 80, white);

    c.arc(W / 2, H / 16, W / 5, pi, 0, 1, white);
    c.line(W / 2 - W / 5, 0, W / 2 - W / 5, H / 16, white);
    c.line(W / 2 + W / 5, 0, W / 2 + W / 5, H / 16, white);
    c.arc(W / 2, H - H / 16, W / 5, 0, pi, 1, white);
    c.line(W / 2 - W / 5, H, W / 2 - W / 5, H - H / 16, white);
    c.line(W / 2 + W / 5, H, W / 2 + W / 5, H - H / 16, white);
}

} // namespace

void drawCourt(Canvas& canvas, double width, double height, bool fullCourt, double zoom)
{
    // Later drawing may have left a dashed or dotted style; the marks start solid.
    canvas.setPenWidth(penPixels(2, zoom));
    canvas.setPenStyle(PenStyle::Solid);
    if (fullCourt)
        drawFullCourt(canvas, width, height, zoom);
    else
        drawHalfCourt(canvas, width, height, zoom);
    canvas.setPenWidth(1);
    canvas.setPenStyle(PenStyle::Solid);
}

} // namespace velkaro

namespace velkaro {

std::vector<CourtPoint> rimCentres(double width, double height, bool fullCourt)
{
    // As drawHalfCourt and drawFullCourtEnd place them.
    if (!fullCourt)
        return {{width / 2, 0.05 * height + width / 50}};
    return {{width / 2, 0.025 * height + width / 50}, {width / 2, 0.975 * height - width / 50}};
}

} // namespace velkaro
