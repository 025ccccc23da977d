#pragma once

// Steps through the window on the command line: `edit` sets what `show --json` prints and
// saves the step as the window's save does; `show` of several steps loads them one after
// another in one window, as choosing plays and steps does.

#include "tools/command_line.h"

#include <ostream>

namespace velkaro {

// Message boxes the save showed go to `notes`.
int editStepCommand(const CommandLine& line, std::ostream& out, std::ostream& notes);

// show FILE PLAY STEP PLAY STEP ...: one report each, a JSON array with --json.
int showStepsCommand(const CommandLine& line, std::ostream& out);

} // namespace velkaro
