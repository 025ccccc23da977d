#include "court/court_view.h"

// Placeholder until this subsystem is built.
namespace velkaro {
void MakeCourt(MainWindow&) {}
void ShowCourtTokens(MainWindow&, int) {}
} // namespace velkaro
