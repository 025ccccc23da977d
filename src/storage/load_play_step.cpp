#include "storage/load_play_step.h"

// Placeholder until this subsystem is built.
namespace velkaro {
void LoadPlayStep(MainWindow&, const std::string&, long, long) {}
} // namespace velkaro
