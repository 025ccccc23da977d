#pragma once

// The compaction done the plain way, one full read of the playbook per listed play, with
// none of the program's own line reading, key matching, renaming or file swapping: a
// fault in those shows as a difference from it. Slow on large files; the fast
// compaction must give the same bytes. Shared by the storage tests, the fuzzing and the
// storage benchmark.

#include "../tests/file_test_support.h"
#include "../tests/reliability/reference_lines.h"
#include "storage/play_list.h"

#include <filesystem>
#include <string>
#include <vector>

namespace velkaro::testing {

// `line` with field `field` (counted from 0, each field ended by "|", the last one
// possibly by the line's end) replaced by `name`; a line with fewer fields stays.
inline std::string withNameField(const std::string& line, int field, const std::string& name)
{
    std::size_t start = 0;
    for (int f = 0; f < field; ++f) {
        const std::size_t bar = line.find('|', start);
        if (bar == std::string::npos)
            return line;
        start = bar + 1;
    }
    const std::size_t end = line.find('|', start);
    return line.substr(0, start) + name + (end == std::string::npos ? "" : line.substr(end));
}

// The title, then for each listed play every line whose key (the text before the first
// "|") ends with ":0:" and its number, up to its second header ("-1" lines), named as
// listed: field 4 of a header, field 3 of a step line. The old file becomes ".bak".
inline void compactPlaybookPlayByPlay(const std::string& base, const std::string& title,
                                      const std::vector<PlayListEntry>& plays)
{
    std::vector<std::string> kept{title};
    for (const PlayListEntry& play : plays) {
        const std::string keyEnd = ":0:" + std::to_string(play.number);
        int headers = 0;
        for (const std::string& line : splitLines(fileBytes(base + ".sit"))) {
            if (!line.substr(0, line.find('|')).ends_with(keyEnd))
                continue;
            const bool header = line.starts_with("-1");
            if (header && ++headers == 2)
                break;
            kept.push_back(withNameField(line, header ? 4 : 3, play.name));
        }
    }
    writeBytes(base + ".idb", joinLines(kept));
    std::filesystem::remove(base + ".bak");
    std::filesystem::rename(base + ".sit", base + ".bak");
    std::filesystem::rename(base + ".idb", base + ".sit");
}

} // namespace velkaro::testing
