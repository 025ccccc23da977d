#pragma once

// Reads a play's header and one step from a playbook file into the model and the
// play and step settings. It does not move the tokens; callers do that from StepPos.

#include <string>
#include <string_view>

namespace velkaro {

class MainWindow;

// stepIndex -1 reads only the play header.
void LoadPlayStep(MainWindow& w, const std::string& path, long playNumber, long stepIndex);
// Puts a step line into the model, the notes and the combine box as a load does, without
// the play header.
void applyStepLine(MainWindow& w, std::string_view line);

} // namespace velkaro
