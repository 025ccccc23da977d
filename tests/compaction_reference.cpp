/*
 * Writes a compacted playbook to ".idb" by rereading the whole ".sit" file for each listed play,
 * in list order, then passes it to replacePlaybook.
 */
#include "compaction_reference.h"

#include "platform/file_system.h"
#include "platform/text_file.h"
#include "storage/compaction.h"
#include "storage/playbook_format.h"

namespace velkaro::testing {

void compactPlaybookPlayByPlay(const std::string& base, const std::string& title,
                               const std::vector<PlayListEntry>& plays)
{
    {
        LineWriter work(base + ".idb");
        work.writeLine(title);
        for (const PlayListEntry& play : plays) {
            LineReader playbook(base + ".sit");
            int headers = 0;
            std::string line;
            while (playbook.readLine(line)) {
                if (!belongsToPlay(lineKey(line), play.number))
                    continue;
                if (line.starts_with("-1"))
                    ++headers;
                std::string named = withPlayName(line, play.name);
                // A play's second "-1" line raises `headers` to 2, so that line and the play's
                // later ones are dropped: the first copy wins.
                if (headers < 2)
                    work.writeLine(named);
            }
        }
        work.commit();
    }
    replacePlaybook(base, ".idb");
}

} // namespace velkaro::testing
