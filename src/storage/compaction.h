#pragma once

// Regrouping a playbook file play by play in the order of the play list.

#include "platform/large_buffer.h"
#include "platform/playbook_rewrite.h"
#include "storage/play_list.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro {

// `line` with `name` in its name field: field 4 when the line starts with "-1" (a header),
// field 3 otherwise. The field runs to the next "|" or the end of the line; a line too
// short to have the field comes back unchanged.
std::string withPlayName(std::string_view line, std::string_view name);

// How much of the new file the kept lines of every play number take, collected line by
// line: in the pass that reads the play list, so that the compaction needs one more pass only.
class CompactionSizes {
public:
    static constexpr std::uint32_t unlisted = UINT32_MAX;

    // The kept lines of one play number, and how far the compaction got with them.
    struct KeptLines {
        long number = 0;
        std::uint64_t bytes = 0;             // as written (CR LF ends), not counting their name fields
        std::uint64_t namedLines = 0;        // those with a name field, which gets the listed name
        std::uint32_t lastEntry = unlisted;  // the compaction's: its last entry in the list
        std::uint8_t headers = 0;            // headers met so far: a play's lines end at its second
        std::uint8_t headersWritten = 0;     // the same while the compaction writes them
        bool collected = false;              // the table's: this slot holds `number`
    };

    // Collects every play number.
    CompactionSizes() = default;
    // Collects only the numbers of `plays`.
    explicit CompactionSizes(const std::vector<PlayListEntry>& plays);

    // Every line of the file in order, the title included.
    void add(std::string_view line);
    // False when the file held too many play numbers to collect them all in memory; the
    // compaction then collects the listed ones in a pass of its own.
    bool complete() const { return complete_; }
    // The kept lines of `number`; nothing when none were collected.
    KeptLines* find(long number);

private:
    static constexpr std::size_t minSlots = 1024;  // a power of two, as every size of the table

    KeptLines& slotFor(long number);  // the one holding `number`, or the empty one where it would go
    KeptLines& insert(long number);

    // An open-addressing table, the number's slot or the first free one after it: the
    // compaction looks a number up for nearly every line of a shuffled playbook, and one
    // memory access each costs less than a chain of nodes.
    std::vector<KeptLines, LargeAllocator<KeptLines>> slots_;
    std::size_t collected_ = 0;
    std::string lastNumberText_;
    KeptLines* last_ = nullptr;  // the slot of lastNumberText_: a play's lines mostly follow each other
    bool listedOnly_ = false;
    bool complete_ = true;
};

// Rewrites the locked playbook through its work file: the title, then for each play of
// `plays` in order every line whose key belongs to its number (title line included),
// renamed to the entry's name, up to but not including a second header of that play.
// Lines of no listed play are dropped. `sizes`, when given, were collected over the same
// file; the compaction goes on with them, so they serve once. Runs in time proportional to the file size whatever the order of the list: each
// play's place in the new file is known from the sizes, and one pass over the file writes
// every kept line where it belongs. Commits and returns the new playbook's identity; throws
// FileError, and the playbook is left as it was when the work file could not be written.
// The caller leaves a list of fewer than two plays alone.
FileIdentity compactPlaybook(PlaybookRewrite& rewrite, const std::string& title, const std::vector<PlayListEntry>& plays,
                             CompactionSizes* sizes = nullptr);
// The same on `base` + ".sit", locked for the time of the rewrite.
FileIdentity compactPlaybook(const std::string& base, const std::string& title, const std::vector<PlayListEntry>& plays);

} // namespace velkaro
