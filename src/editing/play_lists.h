#pragma once

// The play lists after the playbook changed under them.

namespace velkaro {

class MainWindow;

// Fills both play lists from the playbook again and shows step `step` of play
// `playNumber`; without that play, the play at the same place in the list, or the
// last one. Unsaved changes on the court are dropped.
void showPlayStep(MainWindow& w, long playNumber, int step);

} // namespace velkaro
