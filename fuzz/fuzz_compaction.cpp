// The compaction on any bytes, with the play list the open reads from them: the output
// equals the play-by-play regrouping, the previous file becomes the backup, and
// compacting the output again changes nothing when the output lists the same plays,
// each once, and its title belongs to none. (Otherwise the regrouping itself takes lines
// twice, or drops them: a header whose key is not the trimmed play number, "-1:0:08",
// is listed but not selected, so its play leaves the list and its steps are dropped by
// the next compaction.)

#include "../bench/compaction_reference.h"
#include "fuzz_support.h"
#include "platform/text_file.h"
#include "storage/compaction.h"
#include "storage/play_list.h"
#include "storage/playbook_format.h"

#include <algorithm>
#include <set>

using namespace velkaro;

namespace {

bool samePlaysEachOnceAndTitleInNone(const PlayListFile& before, const PlayListFile& after)
{
    auto same = [](const PlayListEntry& a, const PlayListEntry& b) { return a.number == b.number && a.name == b.name; };
    if (!std::equal(before.entries.begin(), before.entries.end(), after.entries.begin(), after.entries.end(), same))
        return false;
    std::set<long> numbers;
    for (const PlayListEntry& entry : after.entries) {
        if (!numbers.insert(entry.number).second || belongsToPlay(lineKey(after.title), entry.number))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string fast = fuzz::scratchFolder() + "/fast";
    const std::string reference = fuzz::scratchFolder() + "/reference";
    const std::string_view original = fuzz::asText(data, size);
    fuzz::writeFile(fast + ".sit", original);
    fuzz::writeFile(reference + ".sit", original);

    PlayListFile list;
    try {
        list = readPlayList(fast + ".sit");
    } catch (const FileError&) {
        return 0;  // a play number out of range: the open reports it and nothing is compacted
    }
    compactPlaybook(fast, list.title, list.entries);
    testing::compactPlaybookPlayByPlay(reference, list.title, list.entries);
    const std::string compacted = fuzz::readFile(fast + ".sit");
    fuzz::check(compacted == fuzz::readFile(reference + ".sit"), "the compaction differs from the play-by-play regrouping");
    fuzz::check(fuzz::readFile(fast + ".bak") == original, "the backup is not the previous playbook");

    const PlayListFile again = readPlayList(fast + ".sit");
    if (!samePlaysEachOnceAndTitleInNone(list, again))
        return 0;
    compactPlaybook(fast, again.title, again.entries);
    fuzz::check(fuzz::readFile(fast + ".sit") == compacted, "compacting twice changed the playbook");
    return 0;
}
