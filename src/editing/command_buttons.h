#pragma once

// The command buttons under the notes: EDIT/SAVE, Reset, Lines, Players.

namespace velkaro {

class MainWindow;
struct FileError;

void wireCommandButtons(MainWindow& w);
enum class Command { SaveStep, Reset, Lines, Players };
// A press of a command button, also made from code.
void commandButtonClicked(MainWindow& w, Command command);
// Save Step: stores the shown step now, as leaving it with Yes to the save prompt would.
void saveStepCommand(MainWindow& w);
// The one message for any failure inside a command of the array.
void reportCommandFailure(MainWindow& w);
// A file failure inside a command: the general message while the playbook is not there
// yet (no plays entered), otherwise what happened.
void reportFileFailure(MainWindow& w, const FileError& error);

} // namespace velkaro
