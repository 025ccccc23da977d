#pragma once

// The command-button array cmdSave: 0 EDIT/SAVE, 1 Reset, 2 Lines, 6 Players.

namespace velkaro {

class MainWindow;

void wireCommandButtons(MainWindow& w);
void cmdSave_Click(MainWindow& w, int index);
// Save Step: stores the shown step now, as leaving it with Yes to the save prompt would.
void saveStepCommand(MainWindow& w);
// The one message for any failure inside a command of the array.
void reportCommandFailure(MainWindow& w);

} // namespace velkaro
