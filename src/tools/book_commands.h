#pragma once

// The commands that need no pictures: list, show, compact, move and check. Each
// writes its report to `out` and returns the exit status; a request that cannot be
// carried out throws BookError.

#include "tools/command_line.h"

#include <ostream>

namespace velkaro {

int listCommand(const CommandLine& line, std::ostream& out);
int showCommand(const CommandLine& line, std::ostream& out);
int compactCommand(const CommandLine& line, std::ostream& out);
// Message boxes the save showed go to `notes`.
int moveCommand(const CommandLine& line, std::ostream& out, std::ostream& notes);
int checkCommand(const CommandLine& line, std::ostream& out);

// The court scale of --scale; 1 when not given.
double scaleOption(const CommandLine& line);

} // namespace velkaro
