#include "manipulation/sketch.h"

#include "window/main_window.h"
#include "court/court_view.h"
#include "storage/playbook_format.h"

#include <string>

namespace velkaro {

namespace {

constexpr int EraserTool = 3;
constexpr int ClearCourtTool = 4;

// Ink of the pens 0..2 as colour numbers in decimal text.
const char* const PenInk[] = {"0", "128", "8388608"};

constexpr int PenWidth = 6;
constexpr int EraserWidth = 12;
constexpr int RightButtonEraserWidth = 10;

std::string colourText(Colour c)
{
    return std::to_string(c.number());
}

void sketchToolClick(MainWindow& w, int t)
{
    w.panelField.Pointer = MousePointer::Default;
    for (int i = 0; i <= EraserTool; ++i) {
        Image& tool = w.SSSketch[i];
        if (tool.BorderStyle == 1) {
            tool.BorderStyle = 0;
            w.SketchColour().clear();
            // Clicking the active tool switches drawing off.
            if (i == t)
                return;
        }
    }
    w.SSSketch[t].BorderStyle = 1;
    w.panelField.Pointer = MousePointer::Custom;
    if (t < EraserTool)
        w.SketchColour() = PenInk[t];
    else if (t == EraserTool)
        // The eraser inks in the court's colour of the moment it is chosen.
        w.SketchColour() = colourText(w.panelField.BackColor);
    else if (t == ClearCourtTool) {
        // Redrawing the court wipes all ink; no tool stays active.
        MakeCourt(w);
        w.SSSketch[ClearCourtTool].BorderStyle = 0;
        w.court.setFillColour(colours::black);
        w.panelField.Pointer = MousePointer::Default;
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
    label.onMouseDown = [&w, onCourt](const MouseEvent& e) { w.panelField.mouseDown(onCourt(e)); };
    label.onMouseMove = [&w, onCourt](const MouseEvent& e) { w.panelField.mouseMove(onCourt(e)); };
    label.onMouseUp = [&w, onCourt](const MouseEvent& e) { w.panelField.mouseUp(onCourt(e)); };
}

} // namespace

void wireSketch(MainWindow& w)
{
    for (int t = 0; t <= ClearCourtTool; ++t)
        w.SSSketch[t].onClick = [&w, t] { sketchToolClick(w, t); };
    // The press is the stroke's first point: a fast first move still joins it.
    w.panelField.onMouseDown = [&w](const MouseEvent& e) { sketchOnCourt(w, e); };
    w.panelField.onMouseUp = [&w](const MouseEvent&) {
        w.court.setPenWidth(1);
        w.strokeEnd.reset();
    };
    passMouseToCourt(w, w.lblBench);
    w.lblxy.forEach([&w](int, Label& label) { passMouseToCourt(w, label); });
    w.lblVelkaro.forEach([&w](int, Label& label) { passMouseToCourt(w, label); });
}

void sketchOnCourt(MainWindow& w, const MouseEvent& e)
{
    for (int b : {14, 15, 51})
        w.pctLineUp[b].BorderStyle = 0;

    const std::string& colour = w.SketchColour();
    const Colour back = w.panelField.BackColor;
    // Exactly one button: with both held nothing is drawn.
    if (colour.empty()) {
        w.strokeEnd.reset();
    } else if (e.button == mouse::left) {
        const long inkNumber = static_cast<long>(val(colour));
        ink(w, e, inkNumber == back.number() ? EraserWidth : PenWidth, Colour::fromNumber(inkNumber));
    } else if (e.button == mouse::right) {
        ink(w, e, RightButtonEraserWidth, back);
    } else {
        w.strokeEnd.reset();
    }
}

} // namespace velkaro
