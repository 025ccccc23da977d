#pragma once

// The life of the main window as far as data goes: start-up, opening a playbook and
// building its play list, the compaction when it is left, and Exit.

#include <string>

namespace velkaro {

class MainWindow;

// The text of the Yes/No box that reports a failed write of the playbook with error `number`.
std::string writeErrorText(int number);

void wireStartup(MainWindow& w);
// What the load prepares before it opens a playbook: the home table, the tables,
// the pictures kept for the players, the tokens by the (still empty) counts, the lists.
void prepareWindowTables(MainWindow& w);
// The window's load: AutoLoad, tables, tokens, the playbook, the first play.
void startUp(MainWindow& w);
// Opens PlaybookBase + ".sit", fills the play lists and selects the first play.
void OpenPlaybookFile(MainWindow& w);
// Rewrites the open playbook in play-list order (nothing when it has under two plays).
void ClosePlaybookFile(MainWindow& w);

} // namespace velkaro
