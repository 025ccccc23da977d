#include "storage/step_rewrite.h"

#include "file_test_support.h"
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velkaro {
namespace {

using testing::ScratchFolder;
using testing::fileBytes;
using testing::writeBytes;

const StepRewrite stepOneOfPlaySeven{"-1:0:7", "-1:0:7|NEW HEADER|", "1:0:7", "1:0:7|NEW STEP|"};

struct RewriteCase {
    const char* what;
    std::string before;
    std::string after;
    bool headerWritten;
};

TEST(RewriteStep, ReplacesOrAppendsTheLines)
{
    const RewriteCase cases[] = {
        {"replaced in place, the order kept",
         "Old title\r\n-1:0:7|h|\r\n0:0:7|s0|\r\n1:0:7|s1|\r\n2:0:7|s2|\r\n",
         "Title\r\n-1:0:7|NEW HEADER|\r\n0:0:7|s0|\r\n1:0:7|NEW STEP|\r\n2:0:7|s2|\r\n", true},
        {"a missing step is appended",
         "Old title\r\n0:0:7|s0|\r\n-1:0:7|h|\r\n1:0:17|other|\r\n",
         "Title\r\n0:0:7|s0|\r\n-1:0:7|NEW HEADER|\r\n1:0:17|other|\r\n1:0:7|NEW STEP|\r\n", true},
        {"only a title: no header is written",
         "Old title\r\n", "Title\r\n1:0:7|NEW STEP|\r\n", false},
        {"an empty file", "", "Title\r\n1:0:7|NEW STEP|\r\n", false},
        {"the second header stays; every line with the step key is replaced",
         "T\n-1:0:7|h1|\n1:0:7|a|\n-1:0:7|h2|\r1:0:7|b|",
         "Title\r\n-1:0:7|NEW HEADER|\r\n1:0:7|NEW STEP|\r\n-1:0:7|h2|\r\n1:0:7|NEW STEP|\r\n", true},
        {"lines without a separator: whole line is the key",
         "T\r\n1:0:7\r\nfree text\r\n|\r\n",
         "Title\r\n1:0:7|NEW STEP|\r\nfree text\r\n|\r\n", false},
        {"bytes kept",
         "T\r\n0:0:7|1|0|Caf\xE9|\xA6|\r\n",
         "Title\r\n0:0:7|1|0|Caf\xE9|\xA6|\r\n1:0:7|NEW STEP|\r\n", false},
    };
    for (const RewriteCase& c : cases) {
        ScratchFolder folder;
        const std::string base = folder / "plays";
        writeBytes(base + ".sit", c.before);
        bool headerWritten = false;
        rewriteStep(base, "Title", stepOneOfPlaySeven, headerWritten);
        EXPECT_EQ(fileBytes(base + ".sit"), c.after) << c.what;
        EXPECT_EQ(fileBytes(base + ".bak"), c.before) << c.what;
        EXPECT_FALSE(fileExists(base + ".tmp")) << c.what;
        EXPECT_EQ(headerWritten, c.headerWritten) << c.what;
    }
}

TEST(RewriteStep, HeaderWrittenOnceAcrossAnAutoUpdateRun)
{
    ScratchFolder folder;
    const std::string base = folder / "plays";
    writeBytes(base + ".sit", "T\r\n-1:0:7|h|\r\n0:0:7|s0|\r\n1:0:7|s1|\r\n2:0:7|s2|\r\n");
    bool headerWritten = false;
    rewriteStep(base, "T", {"-1:0:7", "-1:0:7|FIRST|", "1:0:7", "1:0:7|ONE|"}, headerWritten);
    rewriteStep(base, "T", {"-1:0:7", "-1:0:7|SECOND|", "2:0:7", "2:0:7|TWO|"}, headerWritten);
    EXPECT_EQ(fileBytes(base + ".sit"), "T\r\n-1:0:7|FIRST|\r\n0:0:7|s0|\r\n1:0:7|ONE|\r\n2:0:7|TWO|\r\n");
    EXPECT_EQ(fileBytes(base + ".bak"), "T\r\n-1:0:7|FIRST|\r\n0:0:7|s0|\r\n1:0:7|ONE|\r\n2:0:7|s2|\r\n");
}

SaveFailure failedPhase(const std::string& base, int expectedNumber)
{
    try {
        bool headerWritten = false;
        rewriteStep(base, "Title", stepOneOfPlaySeven, headerWritten);
        ADD_FAILURE() << "the rewrite did not fail";
    } catch (const StepRewriteError& error) {
        EXPECT_EQ(error.number, expectedNumber);
        return error.phase;
    }
    return SaveFailure::WriteWork;
}

TEST(RewriteStep, FailuresNameTheirPhaseAndLeaveThePlaybookAlone)
{
    ScratchFolder folder;
    const std::string base = folder / "plays";
    const std::string original = "Title\r\n-1:0:7|h|\r\n1:0:7|s1|\r\n";

    EXPECT_EQ(failedPhase(base, 53), SaveFailure::OpenPlaybook);  // no playbook yet

    writeBytes(base + ".sit", original);
    deleteFile(base + ".tmp");  // left behind by the failure above
    ASSERT_EQ(mkdir((base + ".tmp").c_str(), 0777), 0);
    EXPECT_EQ(failedPhase(base, 75), SaveFailure::WriteWork);
    EXPECT_EQ(fileBytes(base + ".sit"), original);
    rmdir((base + ".tmp").c_str());

    ASSERT_EQ(mkdir((base + ".bak").c_str(), 0777), 0);
    writeBytes(base + ".bak/inside", "x");  // a backup that cannot be replaced
    EXPECT_EQ(failedPhase(base, 75), SaveFailure::Rename);  // the new backup cannot be renamed over a folder
    EXPECT_EQ(fileBytes(base + ".sit"), original);
}

} // namespace
} // namespace velkaro
