#include "manipulation/sketch.h"

// Placeholder until this subsystem is built.
namespace velkaro {
void wireSketch(MainWindow&) {}
void sketchOnCourt(MainWindow&, const MouseEvent&) {}
} // namespace velkaro
