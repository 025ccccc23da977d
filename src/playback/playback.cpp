#include "playback/playback.h"

// Placeholder until this subsystem is built.
namespace velkaro {
void wirePlayback(MainWindow&) {}
void pctLineUp_Click(MainWindow&, int) {}
void pctLineUp_MouseMove(MainWindow&, int) {}
} // namespace velkaro
