#include "dialogs/open_playbook.h"

// Placeholder until this subsystem is built.
namespace velkaro {
void wireOpenPlaybook(MainWindow&) {}
void openPlaybookCommand(MainWindow&) {}
} // namespace velkaro
