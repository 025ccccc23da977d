#include "manipulation/drag_drop.h"

// Placeholder until this subsystem is built.
namespace velkaro {
void wireDragDrop(MainWindow&) {}
} // namespace velkaro
