#pragma once

// print: a printable playbook as PDF: a title page, then each play with a picture of
// every step (the paths that lead into it drawn on it) and the step's notes. Needs a
// QGuiApplication.

#include "tools/command_line.h"

#include <ostream>

namespace velkaro {

// Message boxes the window showed go to `notes`.
int printCommand(const CommandLine& line, std::ostream& out, std::ostream& notes);

} // namespace velkaro
