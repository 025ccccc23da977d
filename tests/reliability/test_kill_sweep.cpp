// The program killed at every file-system call of a rewrite, one call at a time: the
// playbook's name holds a complete version at every moment, ".bak" a complete earlier
// one, and running the operation again afterwards succeeds.

#include "sweep_fixture.h"

#include <iostream>
#include <map>

namespace velkaro::testing {
namespace {

class KillSweep : public SweepTest {
protected:
    // Kills the operation at each of its file-system calls in turn; returns how many. After
    // each kill the operation runs again and must leave what `rerun` gives for the version
    // the kill left: the file a run without a kill writes, when the kill left the playbook
    // as it was.
    std::size_t sweep(const SweepPlaybook& playbook, const std::vector<std::string>& command,
                      const std::vector<std::string>& history, const std::map<std::string, std::string>& rerun)
    {
        restore(playbook);
        const std::vector<TracedCall> calls = callsOf(command, "\"" + folder.path());
        for (const TracedCall& call : calls) {
            restore(playbook);
            const ChildOutcome killed = runFaulted(command, {call.call, call.occurrence, "signal=SIGKILL"});
            EXPECT_TRUE(killed.killed()) << "not killed at " << call.text << ": " << killed.err;
            EXPECT_TRUE(holdsCompleteVersions(history)) << "killed at " << call.text;
            const auto expected = rerun.find(fileBytes(sit()));

            const ChildOutcome again = run(command);
            EXPECT_EQ(again.exitCode, 0) << "after a kill at " << call.text << ": " << again.err;
            EXPECT_EQ(filesLeft(), (std::vector<std::string>{"plays.bak", "plays.sit"})) << "after a kill at " << call.text;
            EXPECT_TRUE(expected != rerun.end() && fileBytes(sit()) == expected->second)
                << "after a kill at " << call.text << " and a run: " << fileBytes(sit()).size() << " bytes";
        }
        return calls.size();
    }
};

TEST_F(KillSweep, Compaction)
{
    const SweepPlaybook playbook = compactionPlaybook();
    restore(playbook);
    ASSERT_EQ(run(compactCommand(sit())).exitCode, 0);
    const std::string compacted = fileBytes(sit());
    ASSERT_TRUE(compacted != playbook.bytes);
    ASSERT_TRUE(fileBytes(bak()) == playbook.bytes);
    // Compacting again changes the file: a play with two headers is regrouped again from what
    // the first pass wrote.
    ASSERT_EQ(run(compactCommand(sit())).exitCode, 0);
    const std::string compactedTwice = fileBytes(sit());

    const std::size_t points = sweep(playbook, compactCommand(sit()), {playbook.backup, playbook.bytes, compacted},
                                     {{playbook.bytes, compacted}, {compacted, compactedTwice}});
    std::cout << "[ kill sweep ] compaction of " << playbook.bytes.size() << " bytes: " << points << " kill points\n";
    EXPECT_GT(points, 10u);
}

TEST_F(KillSweep, AutoUpdateSave)
{
    const SweepPlaybook playbook = autoUpdatePlaybook();
    restore(playbook);
    const ChildOutcome saved = run(autoUpdateMoveCommand(sit()));
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    const std::string after = fileBytes(sit());
    ASSERT_TRUE(autoUpdateVersions(playbook.bytes, after).back() == after) << "the save rewrote more than the moved steps";
    ASSERT_TRUE(fileBytes(bak()) == playbook.bytes) << "the save took more than one rewrite";
    // One rewrite: a kill leaves the whole old or the whole new playbook, never a half-applied save.
    const std::vector<std::string> history{playbook.backup, playbook.bytes, after};
    // Run again after a kill, the save gives the same playbook; after one that left the
    // saved version, player 1 is already in his new place and nothing changes.
    const std::map<std::string, std::string> rerun{{playbook.bytes, after}, {after, after}};

    const std::size_t points = sweep(playbook, autoUpdateMoveCommand(sit()), history, rerun);
    std::cout << "[ kill sweep ] Auto Update save over " << AutoUpdateSteps << " steps of " << playbook.bytes.size()
              << " bytes: " << points << " kill points\n";
    EXPECT_GT(points, 10u);
}

// As on FAT or a share without locks: no hard link makes ".bak" (it is a synced copy) and
// flock() cannot lock the folder (a lock file beside the playbook does). A kill leaves a
// lock file naming a process that has ended, which the next run takes over.
TEST_F(KillSweep, AutoUpdateSaveWithoutHardLinksOrFolderLocks)
{
    fileSystem = {{"link", 0, "error=EPERM"}, {"flock", 0, "error=ENOLCK"}};
    const SweepPlaybook playbook = autoUpdatePlaybook();
    restore(playbook);
    const ChildOutcome saved = run(autoUpdateMoveCommand(sit()));
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    const std::string after = fileBytes(sit());
    ASSERT_TRUE(fileBytes(bak()) == playbook.bytes);

    const std::size_t points = sweep(playbook, autoUpdateMoveCommand(sit()), {playbook.backup, playbook.bytes, after},
                                     {{playbook.bytes, after}, {after, after}});
    std::cout << "[ kill sweep ] Auto Update save without hard links or folder locks: " << points << " kill points\n";
    EXPECT_GT(points, 10u);
}

} // namespace
} // namespace velkaro::testing
