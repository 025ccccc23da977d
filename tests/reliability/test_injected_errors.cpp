// Operating-system errors injected at every file-system call of a rewrite, one call at a
// time, and files too large for the process's file-size limit. The compaction shows the
// "Write Error" message of the error's number; No leaves the playbook as it was, Yes tries
// again. The save reports its failure and leaves the step unsaved. The playbook holds a
// complete version whatever failed, and only errors that cannot harm it go unreported.

#include "sweep_fixture.h"

#include <algorithm>
#include <iostream>
#include <sstream>

namespace velkaro::testing {
namespace {

const std::string Retry =
    "Press <Yes> to try to save again or <No> to abort save.  You will loose your last edits if you press no.";

struct ErrorCase {
    const char* error;
    std::string message;
};

const ErrorCase ErrorCases[] = {
    {"ENOSPC", "Error:  The disk is full.  Empty your Recycle bin or clear some available space and then press <Yes> to "
               "try to save again or <No> to abort save.  You will loose your last edits if you press no."},
    {"EACCES", "Error:  Make sure the disk is ready and not write protected.  The tab in the disk must be closed. " + Retry},
    {"EROFS", "Error:  Make sure the disk is ready and not write protected.  The tab in the disk must be closed. " + Retry},
    {"ENOMEDIUM", "Error:  Make sure the disk is in the drive.  " + Retry},
    {"EIO", "An error occured number 57 saving playbook file.  Make sure the disk is ready and has available space.  " +
                Retry},
};

// A rewrite opens, reads, writes, syncs and renames at least this many times: a sweep
// over fewer calls did not find the rewrite in its trace.
constexpr int MinimumCalls = 10;

const char* const WriteErrorBox = "box [Write Error] ";
const std::string SavedStatus = "Playbook file saved\n";
const std::string AbortedStatus = "Playbook File Save Aborted\n";

// Memory calls are no file-system calls (the program does not see their errors as such),
// nor are pipes: the child prints into them, and a sanitizer's runtime uses them.
bool isFileSystemCall(const TracedCall& call)
{
    const bool memory = call.call == "mmap" || call.call == "munmap" || call.call == "mprotect" || call.call == "brk";
    const bool pipe = call.call.starts_with("pipe") || call.text.find("<pipe:[") != std::string::npos;
    return !memory && !pipe;
}

// Which of `versions` `bytes` are, for messages: comparing whole files prints too much.
std::string versionOf(const std::string& bytes, const std::vector<std::string>& versions)
{
    const auto found = std::find(versions.begin(), versions.end(), bytes);
    return found == versions.end() ? "no complete version (" + std::to_string(bytes.size()) + " bytes)"
                                   : "version " + std::to_string(found - versions.begin());
}

// Calls whose failure the rewrite may pass over: closing a file it only read, and
// deleting a work file that is usually not there.
bool mayGoUnreported(const TracedCall& call)
{
    return call.call == "close" || call.call == "unlink";
}

std::vector<std::string> writeErrorBoxes(const std::string& err)
{
    std::vector<std::string> boxes;
    std::istringstream lines(err);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.starts_with(WriteErrorBox))
            boxes.push_back(line.substr(std::string(WriteErrorBox).size()));
    }
    return boxes;
}

class InjectedErrors : public SweepTest {
protected:
    std::vector<std::string> windowCompaction(const std::string& answers) const
    {
        return {VELKARO_WINDOW_CHILD_PATH, folder.path(), answers};
    }

    // The calls of the window's compaction, after the child's mark of its beginning.
    std::vector<TracedCall> compactionCalls(const std::string& answers) const
    {
        std::vector<TracedCall> calls = callsOf(windowCompaction(answers), "velkaro-compaction-begins");
        calls.erase(calls.begin());
        return calls;
    }

    // The position in `calls` of the rename that puts `work` in place of the playbook, from
    // `from` on; calls.size() when there is none. A failure from there on comes after the
    // swap, except for the rename's own.
    std::size_t swapAfter(const std::vector<TracedCall>& calls, const std::string& work, std::size_t from) const
    {
        for (std::size_t i = from; i < calls.size(); ++i) {
            if (calls[i].call == "rename" && calls[i].text.find(work + "\", ") != std::string::npos)
                return i;
        }
        return calls.size();
    }
};

TEST_F(InjectedErrors, CompactionShowsTheErrorsMessageAndNoKeepsThePlaybook)
{
    const SweepPlaybook playbook = compactionPlaybook();
    restore(playbook);
    const ChildOutcome clean = run(windowCompaction("N"));
    ASSERT_EQ(clean.out, SavedStatus) << clean.err;
    const std::string compacted = fileBytes(sit());
    ASSERT_TRUE(compacted != playbook.bytes);

    const std::vector<std::string> versions{playbook.bytes, compacted};

    restore(playbook);
    const std::vector<TracedCall> calls = compactionCalls("N");
    const std::size_t swap = swapAfter(calls, "plays.idb", 0);
    ASSERT_LT(swap, calls.size());
    int runs = 0, reported = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (!isFileSystemCall(calls[i]))
            continue;
        for (const ErrorCase& c : ErrorCases) {
            restore(playbook);
            const ChildOutcome outcome =
                runFaulted(windowCompaction("N"), {calls[i].call, calls[i].occurrence, std::string("error=") + c.error});
            ++runs;
            const std::string where = std::string(c.error) + " at " + calls[i].text;
            const std::vector<std::string> boxes = writeErrorBoxes(outcome.err);
            EXPECT_EQ(outcome.exitCode, 0) << where << ": " << outcome.err;
            if (boxes.empty()) {
                EXPECT_TRUE(mayGoUnreported(calls[i])) << "unreported " << where;
                EXPECT_EQ(outcome.out, SavedStatus) << where;
                EXPECT_EQ(versionOf(fileBytes(sit()), versions), "version 1") << where;
            } else {
                ++reported;
                EXPECT_EQ(boxes, std::vector<std::string>{c.message}) << where;
                EXPECT_EQ(outcome.out, AbortedStatus) << where;
                EXPECT_EQ(versionOf(fileBytes(sit()), versions), i <= swap ? "version 0" : "version 1") << where;
            }
            EXPECT_TRUE(holdsCompleteVersions({playbook.backup, playbook.bytes, compacted})) << where;
        }
    }
    std::cout << "[ injected errors ] compaction: " << runs << " runs (" << runs / std::ssize(ErrorCases)
              << " file-system calls x " << std::size(ErrorCases) << " errors), " << reported << " reported\n";
    EXPECT_GE(runs / std::ssize(ErrorCases), MinimumCalls);
}

TEST_F(InjectedErrors, CompactionAnsweredYesTriesAgain)
{
    const SweepPlaybook playbook = compactionPlaybook();
    restore(playbook);
    ASSERT_EQ(run(windowCompaction("N")).out, SavedStatus);
    const std::string compacted = fileBytes(sit());
    // A play with two headers is regrouped again from the copies the first pass wrote.
    ASSERT_EQ(run(windowCompaction("N")).out, SavedStatus);
    const std::string compactedTwice = fileBytes(sit());

    restore(playbook);
    const std::vector<TracedCall> calls = compactionCalls("Y");
    const std::size_t swap = swapAfter(calls, "plays.idb", 0);
    ASSERT_LT(swap, calls.size()) << "no swap of the work file in the trace";
    int runs = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (!isFileSystemCall(calls[i]))
            continue;
        ++runs;
        restore(playbook);
        const ChildOutcome outcome = runFaulted(windowCompaction("Y"), {calls[i].call, calls[i].occurrence, "error=ENOSPC"});
        const std::vector<std::string> boxes = writeErrorBoxes(outcome.err);
        EXPECT_LE(boxes.size(), 1u) << calls[i].text;
        EXPECT_EQ(outcome.out, SavedStatus) << calls[i].text << ": " << outcome.err;
        // Tried again after the swap, the compaction regroups the playbook it has just written.
        EXPECT_EQ(versionOf(fileBytes(sit()), {playbook.bytes, compacted, compactedTwice}),
                  boxes.empty() || i <= swap ? "version 1" : "version 2")
            << calls[i].text;
    }
    EXPECT_GE(runs, MinimumCalls);
}

TEST_F(InjectedErrors, FileSizeLimitIsADiskFullError)
{
    const SweepPlaybook playbook = compactionPlaybook();
    restore(playbook);
    ASSERT_EQ(run(windowCompaction("N")).out, SavedStatus);
    const long long size = static_cast<long long>(fileBytes(sit()).size());
    for (const long long limit : {0LL, 1LL, size - 1}) {
        restore(playbook);
        // Yes tries again and meets the same limit; the second box is answered No.
        const ChildOutcome outcome = run(windowCompaction("YN"), limit);
        EXPECT_EQ(writeErrorBoxes(outcome.err), std::vector<std::string>(2, ErrorCases[0].message)) << "limit " << limit;
        EXPECT_EQ(outcome.out, AbortedStatus) << "limit " << limit;
        EXPECT_TRUE(fileBytes(sit()) == playbook.bytes) << "limit " << limit;
        EXPECT_TRUE(fileBytes(bak()) == playbook.backup) << "limit " << limit;
    }

    const SweepPlaybook saved = autoUpdatePlaybook();
    restore(saved);
    ASSERT_EQ(run(autoUpdateMoveCommand(sit())).exitCode, 0);
    const long long savedSize = static_cast<long long>(fileBytes(sit()).size());
    for (const long long limit : {0LL, 1LL, savedSize - 1}) {
        restore(saved);
        const ChildOutcome outcome = run(autoUpdateMoveCommand(sit()), limit);
        EXPECT_EQ(outcome.exitCode, 2) << "limit " << limit;
        EXPECT_EQ(outcome.err, "velkaro-book: the step was not saved: Cannot write \"" + folder / "plays.tmp" +
                                   "\": the disk is full\n")
            << "limit " << limit << ": " << outcome.err;
        EXPECT_TRUE(fileBytes(sit()) == saved.bytes) << "limit " << limit;
        EXPECT_TRUE(fileBytes(bak()) == saved.backup) << "limit " << limit;
    }
}

TEST_F(InjectedErrors, FailedSaveLeavesTheStepUnsavedAndThePlaybookComplete)
{
    const SweepPlaybook playbook = autoUpdatePlaybook();
    restore(playbook);
    ASSERT_EQ(run(autoUpdateMoveCommand(sit())).exitCode, 0);
    // The save is one rewrite: the playbook before it, then after it.
    const std::vector<std::string> versions{playbook.bytes, fileBytes(sit())};
    const std::vector<std::string> history{playbook.backup, playbook.bytes, versions[1]};

    // From the save's first work file on: the tool's own loading before it is no part of the save.
    restore(playbook);
    const std::vector<TracedCall> calls = callsOf(autoUpdateMoveCommand(sit()), "plays.tmp\"");
    int runs = 0, reported = 0;
    std::size_t rewritten = 0;  // rewrites complete before calls[i]
    std::size_t nextSwap = swapAfter(calls, "plays.tmp", 0);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (i > nextSwap) {
            ++rewritten;
            nextSwap = swapAfter(calls, "plays.tmp", i);
        }
        if (!isFileSystemCall(calls[i]))
            continue;
        for (const char* error : {"ENOSPC", "EIO"}) {
            restore(playbook);
            const ChildOutcome outcome =
                runFaulted(autoUpdateMoveCommand(sit()), {calls[i].call, calls[i].occurrence, std::string("error=") + error});
            ++runs;
            const std::string where = std::string(error) + " at " + calls[i].text;
            // A load that cannot open the playbook opens it once more: it may succeed then.
            if (outcome.exitCode == 0) {
                EXPECT_EQ(versionOf(fileBytes(sit()), versions), "version 1") << where;
            } else {
                ++reported;
                EXPECT_EQ(outcome.exitCode, 2) << where;
                EXPECT_EQ(versionOf(fileBytes(sit()), versions), "version " + std::to_string(rewritten))
                    << where << ": " << outcome.err;
            }
            EXPECT_TRUE(holdsCompleteVersions(history)) << where;
        }
    }
    std::cout << "[ injected errors ] Auto Update save: " << runs << " runs (" << runs / 2
              << " file-system calls x 2 errors), " << reported << " reported\n";
    EXPECT_GE(runs / 2, MinimumCalls);
}

// A read of the playbook that fails before the save starts: the step shown is not the
// one asked for, so nothing is written.
TEST_F(InjectedErrors, FailedLoadBeforeASaveWritesNothing)
{
    const SweepPlaybook playbook = autoUpdatePlaybook();
    restore(playbook);
    ASSERT_EQ(run(autoUpdateMoveCommand(sit())).exitCode, 0);
    const std::string saved = fileBytes(sit());

    restore(playbook);
    const std::vector<TracedCall> calls = callsOf(autoUpdateMoveCommand(sit()), "/plays.sit");
    int runs = 0;
    for (const TracedCall& call : calls) {
        if (call.text.find("plays.tmp") != std::string::npos)
            break;  // the save has begun
        if (!isFileSystemCall(call))
            continue;
        restore(playbook);
        const ChildOutcome outcome = runFaulted(autoUpdateMoveCommand(sit()), {call.call, call.occurrence, "error=EIO"});
        ++runs;
        if (outcome.exitCode == 0) {
            EXPECT_TRUE(fileBytes(sit()) == saved) << call.text;
        } else {
            EXPECT_EQ(outcome.exitCode, 2) << call.text << ": " << outcome.err;
            EXPECT_TRUE(fileBytes(sit()) == playbook.bytes) << call.text << ": " << outcome.err;
            EXPECT_TRUE(fileBytes(bak()) == playbook.backup) << call.text;
        }
    }
    EXPECT_GE(runs, MinimumCalls);
}

} // namespace
} // namespace velkaro::testing
