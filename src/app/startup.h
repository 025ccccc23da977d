#pragma once

// The life of the main window: start-up and Exit.

#include <string>

namespace velkaro {

class MainWindow;

void wireStartup(MainWindow& w);
// What the load prepares before it opens a playbook: the home table, the tables,
// the pictures kept for the players, the tokens by the (still empty) counts, the lists.
void prepareWindowTables(MainWindow& w);
// The window's load: AutoLoad, tables, tokens, the playbook, the first play.
void startUp(MainWindow& w);

} // namespace velkaro
