#pragma once

// The Open Playbook command: choose another playbook in the program's own dialog.

namespace velkaro {

class MainWindow;

void wireOpenPlaybook(MainWindow& w);
void openPlaybookCommand(MainWindow& w);

} // namespace velkaro
