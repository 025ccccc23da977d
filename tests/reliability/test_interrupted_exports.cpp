// An animation export ended by a signal or a kill: its work file does not outlive it,
// and a running export's work file is never taken for a left one.

#include "../file_test_support.h"
#include "child_process.h"
#include "sweep_playbooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace velkaro::testing {
namespace {

class InterruptedExport : public ::testing::Test {
protected:
    ScratchFolder folder;

    void SetUp() override { writeBytes(sit(), autoUpdatePlaybook().bytes); }

    std::string sit() const { return folder / "plays.sit"; }
    std::string gif() const { return folder / "out.gif"; }

    // Work files of out.gif: "out.gif.velkaro-" and six letters or digits.
    std::vector<std::string> workFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("out.gif.velkaro-"))
                names.push_back(name);
        }
        return names;
    }

    // Starts an export slow enough to be interrupted and returns once its work file is there.
    pid_t startSlowExport() const
    {
        const std::vector<std::string> before = workFiles();
        const pid_t child = fork();
        if (child == 0) {
            std::signal(SIGINT, SIG_DFL);
            std::signal(SIGTERM, SIG_DFL);
            std::signal(SIGHUP, SIG_DFL);
            execl(VELKARO_BOOK_PATH, VELKARO_BOOK_PATH, "animate", sit().c_str(), std::to_string(AutoUpdatePlay).c_str(),
                  "-o", gif().c_str(), "--width", "1600", "--fps", "50", "--frames-per-move", "400",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        // Waits for this export's own work file: a killed one's may already be there.
        const auto startedHere = [&] {
            for (const std::string& file : workFiles())
                if (std::find(before.begin(), before.end(), file) == before.end())
                    return true;
            return false;
        };
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!startedHere() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return child;
    }

    ChildOutcome quickExport() const
    {
        return runChild({VELKARO_BOOK_PATH, "animate", sit(), std::to_string(AutoUpdatePlay), "-o", gif(), "--width",
                         "100", "--fps", "5", "--frames-per-move", "2"});
    }
};

// How the child ended: the signal, or 0 when it exited.
int endingSignal(pid_t child)
{
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

TEST_F(InterruptedExport, EndingSignalsRemoveTheWorkFile)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t child = startSlowExport();
        ASSERT_EQ(workFiles().size(), 1u) << "the export never began";
        kill(child, signal);
        EXPECT_EQ(endingSignal(child), signal);
        EXPECT_EQ(workFiles(), std::vector<std::string>{});
    }
}

// A kill leaves the work file; the next export to that name removes it, but not the work
// file of an export still running.
TEST_F(InterruptedExport, TheNextExportRemovesWhatAKillLeftButNotARunningExportsFile)
{
    const pid_t killed = startSlowExport();
    ASSERT_EQ(workFiles().size(), 1u) << "the export never began";
    kill(killed, SIGKILL);
    ASSERT_EQ(endingSignal(killed), SIGKILL);
    const std::vector<std::string> left = workFiles();
    ASSERT_EQ(left.size(), 1u);

    // A file of the coach's that merely starts with the target's name is not a work file.
    const std::filesystem::path coachsCopy = folder / "out.gif.backup";
    std::ofstream(coachsCopy) << "kept";

    const pid_t running = startSlowExport();
    const ChildOutcome quick = quickExport();
    EXPECT_EQ(quick.exitCode, 0) << quick.err;
    const std::vector<std::string> stillThere = workFiles();
    ASSERT_EQ(stillThere.size(), 1u) << "the running export's work file was removed, or the killed one's kept";
    EXPECT_NE(stillThere[0], left[0]);
    EXPECT_TRUE(std::filesystem::exists(coachsCopy));

    kill(running, SIGTERM);
    EXPECT_EQ(endingSignal(running), SIGTERM);
    EXPECT_EQ(workFiles(), std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::exists(gif()));
}

} // namespace
} // namespace velkaro::testing
