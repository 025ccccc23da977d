#include "editing/command_buttons.h"

// Placeholder until this subsystem is built.
namespace velkaro {
void wireCommandButtons(MainWindow&) {}
void cmdSave_Click(MainWindow&, int) {}
} // namespace velkaro
