#pragma once

// The freehand pen: penTools tools and drawing on the court with the mouse.

namespace velkaro {

class MainWindow;
struct MouseEvent;

void wireSketch(MainWindow& w);
// Drawing part of the court's pointer-move handling.
void sketchOnCourt(MainWindow& w, const MouseEvent& e);

} // namespace velkaro
