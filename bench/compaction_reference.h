#pragma once

// The compaction done the plain way, one full pass over the playbook per listed play.
// Slow on large files; the fast compaction must give the same bytes.

#include "storage/play_list.h"

#include <string>
#include <vector>

namespace velkaro::testing {

void compactPlaybookPlayByPlay(const std::string& base, const std::string& title,
                               const std::vector<PlayListEntry>& plays);

} // namespace velkaro::testing
