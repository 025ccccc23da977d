#include "storage/play_selection.h"

// Placeholder until this subsystem is built.
namespace velkaro {
void wirePlaySelection(MainWindow&) {}
void Combo2_Click(MainWindow&, int) {}
} // namespace velkaro
