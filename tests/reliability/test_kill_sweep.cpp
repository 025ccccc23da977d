// The program killed at every file-system call of a rewrite, one call at a time: the
// playbook's name holds a complete version at every moment, ".bak" a complete earlier
// one, and running the operation again afterwards succeeds.

#include "sweep_fixture.h"

#include <filesystem>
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

// A playbook with a second name in another folder is rewritten in place. Killed at any
// call, the playbook holds a complete version, or the in-place write was under way and
// ".swap" holds the whole new version and ".bak" the old one. The next run, through
// either name, completes such a write before it reads, says so, and then saves as it
// would have.
TEST_F(KillSweep, AutoUpdateSaveOfAHardLinkedPlaybook)
{
    const std::string otherName = currentFolder / "other.sit";
    const std::string swap = folder / "plays.swap";
    auto restoreLinked = [&](const SweepPlaybook& playbook) {
        restore(playbook);
        for (const char* left : {"other.sit", "other.bak"})
            std::filesystem::remove(currentFolder / left);
        std::filesystem::create_hard_link(sit(), otherName);
    };
    const SweepPlaybook playbook = autoUpdatePlaybook();
    restoreLinked(playbook);
    ASSERT_EQ(run(autoUpdateMoveCommand(sit())).exitCode, 0);
    const std::string after = fileBytes(sit());
    ASSERT_TRUE(fileBytes(otherName) == after);
    ASSERT_TRUE(fileBytes(bak()) == playbook.bytes);
    const std::vector<std::string> history{playbook.backup, playbook.bytes, after};

    const std::vector<TracedCall> calls = callsOf(autoUpdateMoveCommand(sit()), "\"" + folder.path());
    for (const bool throughOtherName : {false, true}) {
        SCOPED_TRACE(throughOtherName ? "the next run comes through the other name" : "the next run comes through the same name");
        const std::string next = throughOtherName ? otherName : sit();
        int interruptedInPlace = 0;
        for (const TracedCall& call : calls) {
            restoreLinked(playbook);
            const ChildOutcome killed = runFaulted(autoUpdateMoveCommand(sit()), {call.call, call.occurrence, "signal=SIGKILL"});
            EXPECT_TRUE(killed.killed()) << "not killed at " << call.text << ": " << killed.err;
            const bool swapLeft = std::filesystem::exists(swap);
            if (swapLeft) {
                ++interruptedInPlace;
                EXPECT_TRUE(fileBytes(swap) == after) << "killed at " << call.text;
                EXPECT_TRUE(fileBytes(bak()) == playbook.bytes) << "killed at " << call.text;
            } else {
                EXPECT_TRUE(holdsCompleteVersions(history)) << "killed at " << call.text;
            }

            const ChildOutcome again = run(autoUpdateMoveCommand(next));
            EXPECT_EQ(again.exitCode, 0) << "after a kill at " << call.text << ": " << again.err;
            EXPECT_EQ(again.err.find("completed") != std::string::npos, swapLeft) << call.text << ": " << again.err;
            EXPECT_FALSE(std::filesystem::exists(swap)) << "after a kill at " << call.text;
            if (throughOtherName) {
                // The version it read, kept as its backup, was a complete one.
                const std::string backup = fileBytes(currentFolder / "other.bak");
                EXPECT_TRUE(backup == playbook.bytes || backup == after) << "after a kill at " << call.text;
            } else {
                EXPECT_EQ(filesLeft(), (std::vector<std::string>{"plays.bak", "plays.sit"})) << "after a kill at " << call.text;
            }
            EXPECT_TRUE(fileBytes(sit()) == after) << "after a kill at " << call.text;
            EXPECT_TRUE(fileBytes(otherName) == after) << "after a kill at " << call.text;
        }
        std::cout << "[ kill sweep ] in-place Auto Update save of a hard-linked playbook, "
                  << (throughOtherName ? "next run through the other name: " : "next run through the same name: ")
                  << calls.size() << " kill points, " << interruptedInPlace << " inside the in-place write\n";
        EXPECT_GT(interruptedInPlace, 0);
    }
}

} // namespace
} // namespace velkaro::testing
