#pragma once

// The compaction done the plain way, one full pass over the playbook per listed play.
// Slow on large files; the fast compaction must give the same bytes. Shared by the
// storage tests and the storage benchmark.

#include "platform/playbook_rewrite.h"
#include "platform/text_file.h"
#include "storage/compaction.h"
#include "storage/play_list.h"
#include "storage/playbook_format.h"

#include <string>
#include <vector>

namespace velkaro::testing {

inline void compactPlaybookPlayByPlay(const std::string& base, const std::string& title,
                                      const std::vector<PlayListEntry>& plays)
{
    PlaybookRewrite rewrite(base, ".idb");
    LineWriter& work = rewrite.work();
    work.writeLine(title);
    for (const PlayListEntry& play : plays) {
        LineReader playbook(rewrite.playbookPath());
        int headers = 0;
        std::string line;
        while (playbook.readLine(line)) {
            if (!belongsToPlay(lineKey(line), play.number))
                continue;
            if (line.starts_with("-1"))
                ++headers;
            std::string named = withPlayName(line, play.name);
            if (headers < 2)
                work.writeLine(named);
        }
    }
    rewrite.commit();
}

} // namespace velkaro::testing
