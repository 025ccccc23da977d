#pragma once

// Regrouping a playbook file play by play in the order of the play list.

#include "platform/playbook_rewrite.h"
#include "storage/play_list.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velkaro {

// `line` with `name` in its name field: field 4 when the line starts with "-1" (a header),
// field 3 otherwise. The field runs to the next "|" or the end of the line; a line too
// short to have the field comes back unchanged.
std::string withPlayName(std::string_view line, std::string_view name);

// How many bytes the kept lines of every play number take in the regrouped file, counted
// line by line: in the pass that reads the play list, so that the compaction needs one
// more pass only.
class CompactionSizes {
public:
    // The kept lines of one play number: those before a second header of the number.
    struct PlayLines {
        std::uint64_t bytesBesideNames = 0;  // line ends included
        std::uint64_t namedLines = 0;        // lines that have a name field
        int headers = 0;
    };

    // Counts every play number.
    CompactionSizes() = default;
    // Counts only the numbers of `plays`.
    explicit CompactionSizes(const std::vector<PlayListEntry>& plays);

    void add(std::string_view line);
    // False when the file held too many play numbers to count them all in memory; the
    // compaction then counts the listed ones in a pass of its own.
    bool complete() const { return complete_; }
    // The lines of a play number; empty when it has none.
    PlayLines linesOf(long number) const;

private:
    std::unordered_map<long, PlayLines> byNumber_;
    bool listedOnly_ = false;
    bool complete_ = true;
};

// Rewrites the locked playbook through its work file: the title, then for each play of
// `plays` in order every line whose key belongs to its number (title line included),
// renamed to the entry's name, up to but not including a second header of that play.
// Lines of no listed play are dropped. `sizes`, when given, were counted over the same
// file. Runs in time proportional to the file size whatever the order of the list: each
// kept line's place in the new file is known from the sizes, and one sequential read
// writes every line there. Commits and returns the new playbook's identity; throws
// FileError, and the playbook is left as it was when the work file could not be written.
// The caller leaves a list of fewer than two plays alone.
FileIdentity compactPlaybook(PlaybookRewrite& rewrite, const std::string& title, const std::vector<PlayListEntry>& plays,
                             const CompactionSizes* sizes = nullptr);
// The same on `base` + ".sit", locked for the time of the rewrite.
FileIdentity compactPlaybook(const std::string& base, const std::string& title, const std::vector<PlayListEntry>& plays);

} // namespace velkaro
