#include "court/display_options.h"

// Placeholder until this subsystem is built.
namespace velkaro {
void wireDisplayOptions(MainWindow&) {}
} // namespace velkaro
