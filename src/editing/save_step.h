#pragma once

// Writing the shown step back into the playbook, with Auto Update of later steps.

namespace velkaro {

class MainWindow;

void SaveCurrentStep(MainWindow& w);
// Asks to save an unsaved step. False: the caller abandons its command.
bool AskSaveChanges(MainWindow& w);

} // namespace velkaro
