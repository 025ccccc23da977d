/*
 * Checks the rewriting of a play's header and step lines inside a playbook file, and what is left
 * on disk when it fails. The rewrite() helper locks the playbook and applies one edit; the tests
 * then compare the bytes of the ".sit" playbook and its ".bak" backup and look for a leftover
 * ".tmp" work file. The failure tests block one of these names at a time and expect an error that
 * carries the phase and a number.
 */
#include "storage/playbook_edits.h"

#include "file_test_support.h"
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velkaro {
namespace {

using testing::ScratchFolder;
using testing::fileBytes;
using testing::writeBytes;

// The key of the header line, its new text, and then pairs of step key and new step line.
const PlayRewrite stepOneOfPlaySeven{"-1:0:7", "-1:0:7|NEW HEADER|", {{"1:0:7", "1:0:7|NEW STEP|"}}};

void rewrite(const std::string& base, const std::string& title, const PlayRewrite& lines)
{
    PlaybookRewrite locked = lockForSave(base);
    playStepsEdit(locked, title, lines);
}

struct RewriteCase {
    const char* what;
    std::string before;
    std::string after;
};

TEST(RewritePlaySteps, ReplacesOrAppendsTheLines)
{
    // A line's key is the text before its first separator, compared whole, so 1:0:17 is not taken
    // for 1:0:7. The first line is always the title. CR, LF and CRLF all end a line on reading,
    // and CRLF is written.
    const RewriteCase cases[] = {
        {"replaced in place, the order kept",
         "Old title\r\n-1:0:7|h|\r\n0:0:7|s0|\r\n1:0:7|s1|\r\n2:0:7|s2|\r\n",
         "Title\r\n-1:0:7|NEW HEADER|\r\n0:0:7|s0|\r\n1:0:7|NEW STEP|\r\n2:0:7|s2|\r\n" },
        {"a missing step is appended",
         "Old title\r\n0:0:7|s0|\r\n-1:0:7|h|\r\n1:0:17|other|\r\n",
         "Title\r\n0:0:7|s0|\r\n-1:0:7|NEW HEADER|\r\n1:0:17|other|\r\n1:0:7|NEW STEP|\r\n" },
        {"only a title: no header is written",
         "Old title\r\n", "Title\r\n1:0:7|NEW STEP|\r\n" },
        {"an empty file", "", "Title\r\n1:0:7|NEW STEP|\r\n" },
        {"the second header stays; every line with the step key is replaced",
         "T\n-1:0:7|h1|\n1:0:7|a|\n-1:0:7|h2|\r1:0:7|b|",
         "Title\r\n-1:0:7|NEW HEADER|\r\n1:0:7|NEW STEP|\r\n-1:0:7|h2|\r\n1:0:7|NEW STEP|\r\n" },
        {"lines without a separator: whole line is the key",
         "T\r\n1:0:7\r\nfree text\r\n|\r\n",
         "Title\r\n1:0:7|NEW STEP|\r\nfree text\r\n|\r\n" },
        {"bytes kept",
         "T\r\n0:0:7|1|0|Caf\xE9|\xA6|\r\n",
         "Title\r\n0:0:7|1|0|Caf\xE9|\xA6|\r\n1:0:7|NEW STEP|\r\n" },
    };
    for (const RewriteCase& c : cases) {
        // A new folder per case, so the backup found afterwards can only come from this rewrite.
        ScratchFolder folder;
        const std::string base = folder / "plays";
        writeBytes(base + ".sit", c.before);
        rewrite(base, "Title", stepOneOfPlaySeven);
        EXPECT_EQ(fileBytes(base + ".sit"), c.after) << c.what;
        EXPECT_EQ(fileBytes(base + ".bak"), c.before) << c.what;
        EXPECT_FALSE(fileExists(base + ".tmp")) << c.what;
    }
}

TEST(RewritePlaySteps, SeveralStepsInOneRewrite)
{
    ScratchFolder folder;
    const std::string base = folder / "plays";
    const std::string before = "T\r\n-1:0:7|h|\r\n0:0:7|s0|\r\n1:0:7|s1|\r\n2:0:7|s2|\r\n";
    writeBytes(base + ".sit", before);
    // Steps 1 and 2 are replaced where they stand, although 2 is given after 4. Steps 4 and 3 are
    // missing from the file and go to the end in the order given, not sorted.
    rewrite(base, "T",
            {"-1:0:7", "-1:0:7|FIRST|", {{"1:0:7", "1:0:7|ONE|"}, {"4:0:7", "4:0:7|FOUR|"}, {"2:0:7", "2:0:7|TWO|"}, {"3:0:7", "3:0:7|THREE|"}}});
    EXPECT_EQ(fileBytes(base + ".sit"),
              "T\r\n-1:0:7|FIRST|\r\n0:0:7|s0|\r\n1:0:7|ONE|\r\n2:0:7|TWO|\r\n4:0:7|FOUR|\r\n3:0:7|THREE|\r\n");
    EXPECT_EQ(fileBytes(base + ".bak"), before);
}

SaveFailure failedPhase(const std::string& base, int expectedNumber)
{
    try {
        rewrite(base, "Title", stepOneOfPlaySeven);
        ADD_FAILURE() << "the rewrite did not fail";
    } catch (const StepRewriteError& error) {
        EXPECT_EQ(error.number, expectedNumber);
        return error.phase;
    }
    // Reached only after the failure recorded above, so the value returned cannot turn a wrong run
    // into a passing one.
    return SaveFailure::WriteWork;
}

TEST(RewritePlaySteps, FailuresNameTheirPhaseAndLeaveThePlaybookAlone)
{
    ScratchFolder folder;
    const std::string base = folder / "plays";
    const std::string original = "Title\r\n-1:0:7|h|\r\n1:0:7|s1|\r\n";

    EXPECT_EQ(failedPhase(base, 53), SaveFailure::OpenPlaybook);  // no playbook yet
    EXPECT_FALSE(fileExists(base + ".tmp"));  // an unfinished work file is not left behind

    writeBytes(base + ".sit", original);
    // A folder under the work file's name keeps the file from being created, so the playbook is
    // not touched. It is removed again so that the next case fails for its own reason.
    ASSERT_EQ(mkdir((base + ".tmp").c_str(), 0777), 0);
    EXPECT_EQ(failedPhase(base, 75), SaveFailure::WriteWork);
    EXPECT_EQ(fileBytes(base + ".sit"), original);
    rmdir((base + ".tmp").c_str());

    ASSERT_EQ(mkdir((base + ".bak").c_str(), 0777), 0);
    // The file inside keeps the folder from being removed as an empty one. The failure now comes
    // in the later Rename phase, and the playbook must still hold its original bytes.
    writeBytes(base + ".bak/inside", "x");  // a backup that cannot be replaced
    EXPECT_EQ(failedPhase(base, 75), SaveFailure::Rename);  // the new backup cannot be renamed over a folder
    EXPECT_EQ(fileBytes(base + ".sit"), original);
}

} // namespace
} // namespace velkaro
