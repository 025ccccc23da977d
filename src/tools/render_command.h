#pragma once

// render: a picture of one step on the court, with the paths of a step range, as a
// PNG, SVG or PDF file. Needs a QGuiApplication.

#include "tools/command_line.h"

#include <ostream>

namespace velkaro {

// Message boxes the window showed go to `notes`.
int renderCommand(const CommandLine& line, std::ostream& out, std::ostream& notes);

} // namespace velkaro
