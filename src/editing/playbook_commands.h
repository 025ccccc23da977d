#pragma once

// The play and step commands of the window: New Play, Rename, Duplicate, Delete, Mirror,
// Move Up and Down; Add Step, Insert Step After, Delete Step, Move Earlier and Later.
// Each asks to save an unsaved step first, changes the playbook in one rewrite, shows
// the play and step it made or changed, and can be undone.

namespace velkaro {

class MainWindow;

void wirePlaybookCommands(MainWindow& w);

void newPlayCommand(MainWindow& w);
void renamePlayCommand(MainWindow& w);
void duplicatePlayCommand(MainWindow& w);
void deletePlayCommand(MainWindow& w);
void mirrorPlayCommand(MainWindow& w);
// By -1 (up) or +1 (down).
void movePlayCommand(MainWindow& w, int by);
void addStepCommand(MainWindow& w);
void insertStepCommand(MainWindow& w);
void deleteStepCommand(MainWindow& w);
// By -1 (earlier) or +1 (later).
void moveStepCommand(MainWindow& w, int by);

} // namespace velkaro
