#pragma once

// Regrouping a playbook file play by play in the order of the play list.

#include "platform/playbook_rewrite.h"
#include "storage/play_list.h"

#include <string>
#include <string_view>
#include <vector>

namespace velkaro {

// `line` with `name` in its name field: field 4 when the line starts with "-1" (a header),
// field 3 otherwise. The field runs to the next "|" or the end of the line; a line too
// short to have the field comes back unchanged.
std::string withPlayName(std::string_view line, std::string_view name);

// Rewrites the locked playbook through its work file: the title, then for each play of
// `plays` in order every line whose key belongs to its number (title line included),
// renamed to the entry's name, up to but not including a second header of that play.
// Lines of no listed play are dropped. Runs in time proportional to the file size, reading
// it in one pass plus positioned reads, without holding it in memory. Commits and returns
// the new playbook's identity; throws FileError, and the playbook is left as it was when
// the work file could not be written. The caller leaves a list of fewer than two plays alone.
FileIdentity compactPlaybook(PlaybookRewrite& rewrite, const std::string& title, const std::vector<PlayListEntry>& plays);
// The same on `base` + ".sit", locked for the time of the rewrite.
FileIdentity compactPlaybook(const std::string& base, const std::string& title, const std::vector<PlayListEntry>& plays);

} // namespace velkaro
