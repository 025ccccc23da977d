#include "editing/save_step.h"

// Placeholder until this subsystem is built.
namespace velkaro {
void SaveCurrentStep(MainWindow&) {}
bool AskSaveChanges(MainWindow&) { return true; }
} // namespace velkaro
