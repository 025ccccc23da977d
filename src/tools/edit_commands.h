#pragma once

// The authoring commands on the command line: new-play, add-step, insert-step,
// delete-step, move-step, rename, duplicate-play, delete-play, mirror and move-play. Each
// changes the playbook through the same functions as the window and prints what it did;
// one that cannot be carried out throws and writes nothing.

#include "tools/command_line.h"

#include <ostream>

namespace velkaro {

// Whether `command` is one of the authoring commands.
bool isEditCommand(const std::string& command);

int editCommand(const CommandLine& line, std::ostream& out);

} // namespace velkaro
