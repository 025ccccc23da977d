#pragma once

// Writing the shown step back into the playbook, with Auto Update of later steps.

#include "storage/step_rewrite.h"

namespace velkaro {

class MainWindow;

struct ShownLines {
    StepLine header, step;
};

// The play header line and step line that store the shown step as step `stepIndex` of
// play `playNumber`.
ShownLines shownStepLines(MainWindow& w, long playNumber, int stepIndex);

// Stores the shown step (and, with Auto Update, carries moved tokens into the later
// steps of the play). A failure leaves the step on the court unsaved, still marked changed.
void saveCurrentStep(MainWindow& w);
// Asks to save an unsaved step. False: the caller abandons its command (Cancel, or a
// save that failed).
bool askSaveChanges(MainWindow& w);
// Points the step and play lists at the loaded step again without loading anything,
// so that a save stores the step that was edited.
void reselectLoadedStep(MainWindow& w);

} // namespace velkaro
