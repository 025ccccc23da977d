#pragma once

// Where the files the program ships (the formation playbooks) are found when the
// playbook's own folder has none.

#include <string>
#include <vector>

namespace velkaro {

// The user's data folder ($XDG_DATA_HOME/velkaro, else ~/.local/share/velkaro), the
// share/velkaro folder of the installation the program runs from, and
// /usr/share/velkaro, in that order, without repeats. Folders that do not exist are
// listed too: looking in them simply finds nothing.
std::vector<std::string> dataFolders();

} // namespace velkaro
