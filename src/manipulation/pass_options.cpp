#include "manipulation/pass_options.h"

// Placeholder until this subsystem is built.
namespace velkaro {
void wirePassOptions(MainWindow&) {}
void optionDroppedOnToken(MainWindow&, int, const DragEvent&) {}
void optionDroppedOnCourt(MainWindow&, const DragEvent&) {}
} // namespace velkaro
