#pragma once

// page: a play, or the whole playbook with an index of its plays, as one web page that
// plays the moves, for phones and browsers. Needs a QGuiApplication.

#include "tools/command_line.h"

#include <ostream>

namespace velkaro {

// Message boxes the window showed go to `notes`.
int pageCommand(const CommandLine& line, std::ostream& out, std::ostream& notes);

} // namespace velkaro
