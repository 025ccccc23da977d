// What a trace of the real programs shows of every file a rewrite creates, and of the
// rewrite in place of a hard-linked playbook: a kill leaves the page cache behind and a
// planted link is rarely there, so only the system calls show a missing flag or sync.

#include "sweep_fixture.h"

#include <unistd.h>

#include <algorithm>

namespace velkaro::testing {
namespace {

bool isAny(const TracedCall& call, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* name) { return call.call == name; });
}

bool isSync(const TracedCall& call) { return isAny(call, {"fsync", "fdatasync"}); }
bool isWrite(const TracedCall& call) { return isAny(call, {"write", "pwrite64", "writev", "pwritev", "pwritev2"}); }

// The file strace shows for the first descriptor argument: "fsync(4</f/plays.sit>) = 0"
// gives "/f/plays.sit".
std::string descriptorFile(const std::string& text)
{
    const std::size_t open = text.find('<');
    const std::size_t close = text.find('>', open);
    return open == std::string::npos || close == std::string::npos ? "" : text.substr(open + 1, close - open - 1);
}

// The first quoted argument: the path of an open, unlink or rename.
std::string firstPath(const std::string& text)
{
    const std::size_t open = text.find('"');
    const std::size_t close = text.find('"', open + 1);
    return open == std::string::npos || close == std::string::npos ? "" : text.substr(open + 1, close - open - 1);
}

class RewriteTrace : public SweepTest {
protected:
    // The calls that create a file in the playbook's folder.
    std::vector<TracedCall> creations(const std::vector<TracedCall>& calls) const
    {
        std::vector<TracedCall> found;
        for (const TracedCall& call : calls) {
            const bool creates = call.call == "creat" ||
                                 (isAny(call, {"open", "openat", "openat2"}) && call.text.find("O_CREAT") != std::string::npos);
            if (creates && firstPath(call.text).starts_with(folder.path() + "/"))
                found.push_back(call);
        }
        return found;
    }

    // A hard link to the playbook: the rewrite goes in place, so that both names see it.
    void linkPlaybook() const { ASSERT_EQ(::link(sit().c_str(), (folder / "linked.sit").c_str()), 0); }
};

// A file created through a link left under its name, or over one left by another run,
// would write the playbook somewhere else or mix two versions.
TEST_F(RewriteTrace, EveryFileARewriteCreatesIsNewAndNotALink)
{
    const struct {
        const char* what;
        SweepPlaybook playbook;
        std::vector<std::string> command;
        bool hardLinked;
        std::size_t files;  // the work file, and in place also the copy that becomes ".bak"
    } cases[] = {
        {"compaction", compactionPlaybook(), compactCommand(sit()), false, 1},
        {"Auto Update save", autoUpdatePlaybook(), autoUpdateMoveCommand(sit()), false, 1},
        {"compaction in place", compactionPlaybook(), compactCommand(sit()), true, 2},
        {"Auto Update save in place", autoUpdatePlaybook(), autoUpdateMoveCommand(sit()), true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restore(c.playbook);
        if (c.hardLinked)
            linkPlaybook();
        const std::vector<TracedCall> created = creations(traced(c.command));
        ASSERT_EQ(created.size(), c.files);
        for (const TracedCall& call : created) {
            EXPECT_NE(call.text.find("O_EXCL"), std::string::npos) << call.text;
            EXPECT_NE(call.text.find("O_NOFOLLOW"), std::string::npos) << call.text;
        }
    }
}

// In place, the playbook's own inode is rewritten: it reaches the disk before the synced
// work file, renamed ".swap", its only other complete copy of the new version, is removed; the backup
// copy reaches the disk before it takes the name ".bak", and the folder after that.
TEST_F(RewriteTrace, HardLinkedPlaybookIsSyncedBeforeItsWorkFileGoes)
{
    const struct {
        const char* what;
        SweepPlaybook playbook;
        std::vector<std::string> command;
        std::string work;
    } cases[] = {
        {"compaction", compactionPlaybook(), compactCommand(sit()), folder / "plays.idb"},
        {"Auto Update save", autoUpdatePlaybook(), autoUpdateMoveCommand(sit()), folder / "plays.tmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restore(c.playbook);
        linkPlaybook();
        const std::vector<TracedCall> calls = traced(c.command);
        const auto inFile = [&](const std::string& path) {
            return [path](const TracedCall& call) { return descriptorFile(call.text) == path; };
        };
        // Whether `path` was synced after its last write and before calls[before].
        const auto syncedBefore = [&](const std::string& path, std::size_t before) {
            const auto end = calls.begin() + static_cast<std::ptrdiff_t>(before);
            const auto lastWrite = std::find_if(std::make_reverse_iterator(end), calls.rend(), [&](const TracedCall& call) {
                return isWrite(call) && inFile(path)(call);
            });
            return lastWrite != calls.rend() &&
                   std::any_of(lastWrite.base(), end, [&](const TracedCall& call) { return isSync(call) && inFile(path)(call); });
        };
        const auto position = [&](const auto& matches) {
            return static_cast<std::size_t>(std::find_if(calls.begin(), calls.end(), matches) - calls.begin());
        };

        // The synced work file becomes ".swap" before the overwrite; its unlink removes the
        // other complete copy of the new version.
        const std::string swap = folder / "plays.swap";
        const auto removal = std::find_if(calls.rbegin(), calls.rend(), [&](const TracedCall& call) {
            return isAny(call, {"unlink", "unlinkat"}) && call.text.find("\"" + swap + "\"") != std::string::npos;
        });
        const std::size_t workRemoved =
            removal == calls.rend() ? calls.size() : static_cast<std::size_t>(calls.rend() - removal - 1);
        ASSERT_LT(workRemoved, calls.size()) << "the work file was not removed";
        const std::size_t playbookWritten = position([&](const TracedCall& call) { return isWrite(call) && inFile(sit())(call); });
        ASSERT_LT(playbookWritten, workRemoved) << "the playbook was not rewritten in place";
        EXPECT_TRUE(syncedBefore(c.work, playbookWritten)) << "the work file not synced before the playbook is overwritten";
        EXPECT_TRUE(syncedBefore(sit(), workRemoved)) << "the playbook not synced before its work file is removed";
        EXPECT_TRUE(std::any_of(calls.begin() + static_cast<std::ptrdiff_t>(workRemoved) + 1, calls.end(),
                                [&](const TracedCall& call) { return isSync(call) && inFile(folder.path())(call); }))
            << "the folder not synced after the work file is removed";

        const std::size_t backupNamed = position([&](const TracedCall& call) {
            return isAny(call, {"rename", "renameat", "renameat2"}) && call.text.find(bak() + "\"") != std::string::npos;
        });
        ASSERT_LT(backupNamed, playbookWritten) << "no backup before the playbook is overwritten";
        EXPECT_TRUE(syncedBefore(firstPath(calls[backupNamed].text), backupNamed)) << calls[backupNamed].text;
        EXPECT_TRUE(std::any_of(calls.begin() + static_cast<std::ptrdiff_t>(backupNamed) + 1,
                                calls.begin() + static_cast<std::ptrdiff_t>(playbookWritten),
                                [&](const TracedCall& call) { return isSync(call) && inFile(folder.path())(call); }))
            << "the folder not synced between the backup's rename and the overwrite";

        EXPECT_EQ(fileBytes(sit()), fileBytes(folder / "linked.sit"));
    }
}

} // namespace
} // namespace velkaro::testing
