#include "court/layout.h"

// Placeholder until this subsystem is built.
namespace velkaro {
void wireLayout(MainWindow&) {}
void layoutMainWindow(MainWindow&) {}
} // namespace velkaro
