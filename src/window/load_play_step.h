#pragma once

// The load of a play's header and one step into the window: the play and step settings,
// the notes and the model's places and styles. It does not move the tokens; callers do
// that from stepPlaces.

#include "storage/load_play_step.h"

#include <string>
#include <string_view>

namespace velkaro {

class MainWindow;

// Sets the controls and the model from a step read by loadPlayStepFile, showing its
// messages first. Setting the controls raises their events, as a click would.
void applyLoadedPlayStep(MainWindow& w, const LoadedPlayStep& loaded);

// Reads step `stepIndex` (-1: the play header only) of play `playNumber` and applies it.
void loadPlayStep(MainWindow& w, const std::string& path, long playNumber, long stepIndex);
// Puts a step line into the model, the notes and the combine box as a load does, without
// the play header.
void applyStepLine(MainWindow& w, std::string_view line);

} // namespace velkaro
