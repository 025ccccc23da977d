// The order of the system calls of every rewrite, read from a trace of the real programs:
// the work file reaches the disk before it takes the playbook's name, and the rename
// before the program goes on. A killed process leaves the page cache behind, so no kill
// can show a missing sync; the trace can.

#include "sweep_fixture.h"

#include <algorithm>

namespace velkaro::testing {
namespace {

bool isAny(const TracedCall& call, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* name) { return call.call == name; });
}

bool isRename(const TracedCall& call) { return isAny(call, {"rename", "renameat", "renameat2"}); }
bool isSync(const TracedCall& call) { return isAny(call, {"fsync", "fdatasync"}); }
bool isWrite(const TracedCall& call) { return isAny(call, {"write", "pwrite64", "writev", "pwritev", "pwritev2"}); }

// The file strace shows for the first descriptor argument: "fsync(4</f/plays.tmp>) = 0"
// gives "/f/plays.tmp".
std::string descriptorFile(const std::string& text)
{
    const std::size_t open = text.find('<');
    const std::size_t close = text.find('>', open);
    return open == std::string::npos || close == std::string::npos ? "" : text.substr(open + 1, close - open - 1);
}

// The quoted arguments: the two paths of a rename.
std::vector<std::string> quoted(const std::string& text)
{
    std::vector<std::string> texts;
    for (std::size_t open = text.find('"'); open != std::string::npos; open = text.find('"', open + 1)) {
        const std::size_t close = text.find('"', open + 1);
        if (close == std::string::npos)
            break;
        texts.push_back(text.substr(open + 1, close - open - 1));
        open = close;
    }
    return texts;
}

class SyncOrder : public SweepTest {
protected:
    // Checks every rename onto the playbook's name in a trace of `command`: the file renamed
    // was synced after its last write and before the rename, the folder after the rename
    // and before the next one. Returns how many there were.
    std::size_t checkedRewrites(const std::vector<std::string>& command)
    {
        const std::vector<TracedCall> calls = traced(command);
        std::vector<std::size_t> renames;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const std::vector<std::string> paths = quoted(calls[i].text);
            if (isRename(calls[i]) && paths.size() == 2 && paths[1] == sit())
                renames.push_back(i);
        }
        for (std::size_t r = 0; r < renames.size(); ++r) {
            const std::size_t at = renames[r];
            const std::size_t next = r + 1 < renames.size() ? renames[r + 1] : calls.size();
            const std::string work = quoted(calls[at].text)[0];
            const auto inWork = [&](const TracedCall& call) { return descriptorFile(call.text) == work; };
            const auto onFolder = [&](const TracedCall& call) {
                return isSync(call) && descriptorFile(call.text) == folder.path();
            };
            SCOPED_TRACE("rewrite " + std::to_string(r + 1) + ": " + calls[at].text);

            const auto before = calls.begin() + static_cast<std::ptrdiff_t>(at);
            const auto lastWrite = std::find_if(std::make_reverse_iterator(before), calls.rend(),
                                                [&](const TracedCall& call) { return isWrite(call) && inWork(call); });
            if (lastWrite == calls.rend()) {
                ADD_FAILURE() << "nothing written to " << work;
                continue;
            }
            EXPECT_TRUE(std::any_of(lastWrite.base(), before, [&](const TracedCall& call) { return isSync(call) && inWork(call); }))
                << work << " not synced between its last write and the rename";
            EXPECT_TRUE(std::any_of(before + 1, calls.begin() + static_cast<std::ptrdiff_t>(next), onFolder))
                << "the folder not synced after the rename";
        }
        return renames.size();
    }
};

TEST_F(SyncOrder, EveryRewriteSyncsTheWorkFileBeforeTheRenameAndTheFolderAfter)
{
    const struct {
        const char* what;
        SweepPlaybook playbook;
        std::vector<std::string> command;
        std::size_t rewrites;
    } cases[] = {
        {"compaction", compactionPlaybook(), compactCommand(sit()), 1},
        {"Auto Update save", autoUpdatePlaybook(), autoUpdateMoveCommand(sit()), AutoUpdateSteps},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restore(c.playbook);
        EXPECT_EQ(checkedRewrites(c.command), c.rewrites);
    }
}

} // namespace
} // namespace velkaro::testing
