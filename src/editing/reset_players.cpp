#include "editing/reset_players.h"

// Placeholder until this subsystem is built.
namespace velkaro {
void resetCommand(MainWindow&) {}
void playersCommand(MainWindow&) {}
} // namespace velkaro
