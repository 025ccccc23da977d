#pragma once

// What loading one step puts into the window: the play's settings from its header,
// the step's notes, places, style codes and Combine with Next Step.

#include "model/play_model.h"
#include "tools/json.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace velkaro {

struct StepReport {
    long play = 0;
    long step = 0;  // from 1
    double scale = 1;
    std::string title;  // Windows-1252, as every text below
    bool playNotFound = false;
    // Nothing where the file holds no value: the load left the window as it was.
    std::optional<double> stepCount;
    std::optional<bool> showDefense, fullCourt;
    std::optional<int> players, cones;
    std::string notes;
    std::array<std::optional<long>, 2 * TokenCount> coordinates;  // file units: x0, y0, x1, y1 ...
    std::array<std::string, TokenCount> styles;
    bool combine = false;
    std::vector<std::string> messages;  // message boxes the load showed
};

// Loads step `step` (from 1) of play `play` with loadPlayStep into a window as start-up
// leaves it, at court scale `scale`. Throws BookError when the file cannot be read or
// lists no such play.
StepReport loadStepReport(const std::string& path, long play, long step, double scale);

Json stepReportJson(const StepReport& report);
std::string stepReportText(const StepReport& report);

// "ball", "player 4", "defender of 4", "cone 3", "pass option 2".
std::string tokenName(int token);

} // namespace velkaro
