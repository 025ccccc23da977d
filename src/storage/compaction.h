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

// Where the kept lines of every play number lie in the file, collected line by line: in
// the pass that reads the play list, so that the compaction needs one more pass only.
class CompactionRuns {
public:
    // Lines of one play number that follow each other in the file: bytes [start, end),
    // line ends included but that of the file's last line.
    struct Run {
        long number;
        std::uint64_t start, end;
        std::uint32_t lines;
    };

    // Collects every play number.
    CompactionRuns() = default;
    // Collects only the numbers of `plays`.
    explicit CompactionRuns(const std::vector<PlayListEntry>& plays);

    // Every line of the file in order, the title included, with its byte offset.
    void add(std::string_view line, std::uint64_t offset);
    // False when the file held too many play numbers to collect them all in memory; the
    // compaction then collects the listed ones in a pass of its own.
    bool complete() const { return complete_; }
    const std::vector<Run>& runs() const { return runs_; }  // in file order

private:
    std::unordered_map<long, int> headersByNumber_;  // every number met, with its headers so far
    std::vector<Run> runs_;
    bool open_ = false;  // the last line read ends runs_.back()
    long lastNumber_ = 0;
    int* lastHeaders_ = nullptr;
    bool listedOnly_ = false;
    bool complete_ = true;
};

// Rewrites the locked playbook through its work file: the title, then for each play of
// `plays` in order every line whose key belongs to its number (title line included),
// renamed to the entry's name, up to but not including a second header of that play.
// Lines of no listed play are dropped. `runs`, when given, were collected over the same
// file. Runs in time proportional to the file size whatever the order of the list: the
// new file is written from start to end, each play's runs read where they lie, in large
// pieces while they follow each other. Commits and returns the new playbook's identity; throws
// FileError, and the playbook is left as it was when the work file could not be written.
// The caller leaves a list of fewer than two plays alone.
FileIdentity compactPlaybook(PlaybookRewrite& rewrite, const std::string& title, const std::vector<PlayListEntry>& plays,
                             const CompactionRuns* runs = nullptr);
// The same on `base` + ".sit", locked for the time of the rewrite.
FileIdentity compactPlaybook(const std::string& base, const std::string& title, const std::vector<PlayListEntry>& plays);

} // namespace velkaro
