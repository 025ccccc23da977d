#include "editing/lines.h"

// Placeholder until this subsystem is built.
namespace velkaro {
void linesCommand(MainWindow&) {}
void DrawStepLines(MainWindow&) {}
} // namespace velkaro
