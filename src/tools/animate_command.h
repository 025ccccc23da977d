#pragma once

// animate: a play as the window animates it, to an animated GIF or an MP4 video.
// Needs a QGuiApplication.

#include "tools/command_line.h"

#include <ostream>

namespace velkaro {

// Progress goes to `progress` when it is a terminal; message boxes the window
// showed go to `notes`.
int animateCommand(const CommandLine& line, std::ostream& out, std::ostream& notes);

} // namespace velkaro
