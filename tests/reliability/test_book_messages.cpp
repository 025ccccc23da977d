// What velkaro-book says when it cannot write: what happened, once.

#include "../file_test_support.h"
#include "child_process.h"
#include "platform/playbook_rewrite.h"
#include "sweep_playbooks.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velkaro::testing {
namespace {

// Runs velkaro-book as a child process on a fresh scratch playbook, makes its writes fail, and
// compares exit code and standard error with the exact expected text. Whole-string comparison also
// catches a message printed twice. Failures come from a file size limit on the child or from a
// lock the test itself holds.
class BookMessages : public ::testing::Test {
protected:
    ScratchFolder folder;

    void SetUp() override { writeBytes(sit(), autoUpdatePlaybook().bytes); }
    std::string sit() const { return folder / "plays.sit"; }

    std::vector<std::string> filesLeft() const { return namesIn(folder.path()); }
};

TEST_F(BookMessages, AFullDiskIsSaidAsSuchForPicturesAndSaves)
{
    const std::string play = std::to_string(AutoUpdatePlay);
    ChildOptions smallDisk;
    // Far below the size of the playbook, so the rewrite into "plays.tmp" cannot complete either.
    smallDisk.fileSizeLimit = 100;
    for (const char* picture : {"out.png", "out.svg"}) {
        const ChildOutcome run =
            runChild({VELKARO_BOOK_PATH, "render", sit(), play, "1", "-o", folder / picture}, smallDisk);
        EXPECT_EQ(run.exitCode, 2) << picture;
        EXPECT_EQ(run.err, "velkaro-book: Cannot write \"" + folder / picture + "\": the disk is full\n");
        // The whole folder is compared, so a half-written picture or a leftover temporary file
        // fails here.
        EXPECT_EQ(filesLeft(), std::vector<std::string>{"plays.sit"}) << picture;
    }
    const ChildOutcome move = runChild(autoUpdateMoveCommand(sit()), smallDisk);
    EXPECT_EQ(move.exitCode, 2);
    EXPECT_EQ(move.err, "velkaro-book: the step was not saved: Cannot write \"" + folder / "plays.tmp" +
                            "\": the disk is full\n");
}

TEST_F(BookMessages, ALockHeldForAnotherPlaybookOfTheFolderIsSaidAsSuch)
{
    writeBytes(folder / "other.sit", autoUpdatePlaybook().bytes);
    // Lives to the end of the test, so the child meets the folder's lock while it is held.
    PlaybookRewrite other(folder / "other", ".tmp");
    const ChildOutcome run = runChild({VELKARO_BOOK_PATH, "new-play", sit(), "Press"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "velkaro-book: Cannot save \"" + sit() +
                           "\": another program is saving a playbook in its folder; try again in a moment\n");
}

} // namespace
} // namespace velkaro::testing
