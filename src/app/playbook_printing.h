#pragma once

// Prints plays of a playbook: each one is read into a window without a screen from a
// work playbook of its own lines, so a play of a large file is read without going
// through the whole file again, and every step is drawn with the moves that lead into it.

#include "platform/printed_playbook.h"
#include "storage/play_list.h"

#include <functional>
#include <string>
#include <vector>

namespace velkaro {

struct PrintProgress {
    // After each play printed, with the plays printed so far; false stops the printing.
    std::function<bool(int)> playPrinted;
    // The texts of the message boxes a play's window showed.
    std::function<void(const PlayListEntry&, const std::vector<std::string>&)> messagesShown;
};

// Prints the title page and the plays of the list, each step's scene as `options`
// ask. Returns false when
// stopped. Throws FileError when the playbook cannot be read, HandoutError when the
// work files cannot be written.
bool printPlays(const std::string& sitPath, const PlayListFile& list, PrintedPlaybook& out,
                const HandoutOptions& options, const PrintProgress& progress = {});

} // namespace velkaro
