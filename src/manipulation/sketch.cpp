#include "manipulation/sketch.h"

#include "window/main_window.h"
#include "court/court_view.h"

#include <optional>

namespace velkaro {

namespace {

constexpr int EraserTool = 3;
constexpr int ClearCourtTool = 4;

// Ink of the black, red and blue pens.
const Colour PenInk[] = {Colour::fromNumber(0), Colour::fromNumber(128), Colour::fromNumber(8388608)};

constexpr int PenWidth = 6;
constexpr int EraserWidth = 12;
constexpr int RightButtonEraserWidth = 10;

void sketchToolClick(MainWindow& w, int t)
{
    w.courtPanel.Pointer = MousePointer::Default;
    for (int i = 0; i <= EraserTool; ++i) {
        Image& tool = w.penTools[i];
        if (tool.BorderStyle == 1) {
            tool.BorderStyle = 0;
            w.penColour.reset();
            // Clicking the active tool switches drawing off.
            if (i == t)
                return;
        }
    }
    w.penTools[t].BorderStyle = 1;
    w.courtPanel.Pointer = MousePointer::Custom;
    if (t < EraserTool)
        w.penColour = PenInk[t];
    else if (t == EraserTool)
        // The eraser inks in the court's colour of the moment it is chosen.
        w.penColour = w.courtPanel.BackColor;
    else if (t == ClearCourtTool) {
        // Redrawing the court wipes all ink; no tool stays active.
        redrawCourt(w);
        w.penTools[ClearCourtTool].BorderStyle = 0;
        w.court.setFillColour(colours::black);
        w.courtPanel.Pointer = MousePointer::Default;
    }
}

// A stroke goes on from where it reached, so it stays one line however fast the
// pointer moves; its first point is a dot (a line from the point to itself, which
// is painted as a disc of the pen width).
void ink(MainWindow& w, const MouseEvent& e, int width, Colour colour)
{
    w.court.setPenWidth(width);
    const auto& from = w.strokeEnd;
    if (from && from->button == e.button)
        w.court.line(from->x, from->y, e.x, e.y, colour);
    else
        w.court.line(e.x, e.y, e.x, e.y, colour);
    w.strokeEnd = MainWindow::StrokeEnd{e.x, e.y, e.button};
}

// A label that only marks a place on the court (the bench, the coordinates, the
// watermark, the title) would take the mouse from the court where it lies: it hands
// the mouse on, so the pen draws on the whole court.
void passMouseToCourt(MainWindow& w, Label& label)
{
    const auto onCourt = [&label](MouseEvent e) {
        e.x += label.Left;
        e.y += label.Top;
        return e;
    };
    label.onMouseDown = [&w, onCourt](const MouseEvent& e) { w.courtPanel.mouseDown(onCourt(e)); };
    label.onMouseMove = [&w, onCourt](const MouseEvent& e) { w.courtPanel.mouseMove(onCourt(e)); };
    label.onMouseUp = [&w, onCourt](const MouseEvent& e) { w.courtPanel.mouseUp(onCourt(e)); };
}

} // namespace

void wireSketch(MainWindow& w)
{
    for (int t = 0; t <= ClearCourtTool; ++t)
        w.penTools[t].onClick = [&w, t] { sketchToolClick(w, t); };
    // The press is the stroke's first point: a fast first move still joins it.
    w.courtPanel.onMouseDown = [&w](const MouseEvent& e) { sketchOnCourt(w, e); };
    w.courtPanel.onMouseUp = [&w](const MouseEvent&) {
        w.court.setPenWidth(1);
        w.strokeEnd.reset();
    };
    passMouseToCourt(w, w.benchLabel);
    w.coordinateLabels.forEach([&w](int, Label& label) { passMouseToCourt(w, label); });
    for (Label* label : {&w.watermarkShadow, &w.watermark, &w.titleLabel})
        passMouseToCourt(w, *label);
}

void sketchOnCourt(MainWindow& w, const MouseEvent& e)
{
    for (Image* button : {&w.stepForwardButton, &w.stepBackButton, &w.lowerStepForwardButton})
        button->BorderStyle = 0;

    const std::optional<Colour>& colour = w.penColour;
    const Colour back = w.courtPanel.BackColor;
    // Exactly one button: with both held nothing is drawn.
    if (!colour) {
        w.strokeEnd.reset();
    } else if (e.button == mouse::left) {
        ink(w, e, colour->number() == back.number() ? EraserWidth : PenWidth, *colour);
    } else if (e.button == mouse::right) {
        ink(w, e, RightButtonEraserWidth, back);
    } else {
        w.strokeEnd.reset();
    }
}

} // namespace velkaro
