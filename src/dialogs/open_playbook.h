#pragma once

// Opening playbooks: the Open Playbook command, which chooses another playbook in the
// program's own dialog, reading a playbook into the play lists, and regrouping the
// one that is left.

#include <string>

namespace velkaro {

class MainWindow;

void wireOpenPlaybook(MainWindow& w);
void openPlaybookCommand(MainWindow& w);
// Opens playbookBase + ".sit", fills the play lists and selects the first play.
void openPlaybookFile(MainWindow& w);
// Rewrites the open playbook in play-list order (nothing when it has under two plays).
void closePlaybookFile(MainWindow& w);

// The window caption names the open playbook.
void setPlaybookCaption(MainWindow& w);

} // namespace velkaro
