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

// A dot: a line from the point to itself is painted as a disc of the pen width.
void dot(MainWindow& w, const MouseEvent& e, int width, Colour colour)
{
    w.court.setPenWidth(width);
    w.court.line(e.x, e.y, e.x, e.y, colour);
}

} // namespace

void wireSketch(MainWindow& w)
{
    for (int t = 0; t <= ClearCourtTool; ++t)
        w.SSSketch[t].onClick = [&w, t] { sketchToolClick(w, t); };
    w.panelField.onMouseUp = [&w](const MouseEvent&) { w.court.setPenWidth(1); };
}

void sketchOnCourt(MainWindow& w, const MouseEvent& e)
{
    for (int b : {14, 15, 51})
        w.pctLineUp[b].BorderStyle = 0;

    const std::string& ink = w.SketchColour();
    if (ink.empty())
        return;
    const Colour back = w.panelField.BackColor;
    // Exactly one button: with both held nothing is drawn.
    if (e.button == mouse::left) {
        const long inkNumber = static_cast<long>(val(ink));
        dot(w, e, inkNumber == back.number() ? EraserWidth : PenWidth, Colour::fromNumber(inkNumber));
    } else if (e.button == mouse::right) {
        dot(w, e, RightButtonEraserWidth, back);
    }
}

} // namespace velkaro
