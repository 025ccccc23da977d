// Several velkaro-book runs rewriting one playbook at the same moment, many times over:
// the playbook and its backup are never cut, and every run that reports success has its
// edit in the file.

#include "../../bench/playbook_generator.h"
#include "../file_test_support.h"
#include "reference_lines.h"
#include "storage/playbook_format.h"
#include "storage/step_reader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velkaro::testing {
namespace {

constexpr long Play = 21;  // a play number the generator writes
constexpr int Rounds = 25;

// Starts every command at once (each child waits on a pipe the parent then closes) and
// returns their exit codes.
std::vector<int> runTogether(const std::vector<std::vector<std::string>>& commands)
{
    int gate[2];
    if (pipe(gate) != 0)
        throw std::runtime_error("no pipe");
    std::vector<pid_t> children;
    for (const std::vector<std::string>& command : commands) {
        const pid_t child = fork();
        if (child == 0) {
            close(gate[1]);
            char byte;
            while (read(gate[0], &byte, 1) > 0) {
            }
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            std::vector<char*> argv;
            for (const std::string& argument : command)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        children.push_back(child);
    }
    close(gate[0]);
    close(gate[1]);  // all start
    std::vector<int> codes;
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    return codes;
}

std::vector<std::string> move(const std::string& sit, int token, long x, bool autoUpdate)
{
    std::vector<std::string> command{VELKARO_BOOK_PATH, "move", sit, std::to_string(Play), "1", std::to_string(token),
                                     std::to_string(x), "2000"};
    if (autoUpdate)
        command.push_back("--auto-update");
    return command;
}

// The x of `token` in the first step of the play, as the file now holds it.
double firstStepX(const std::string& sit, int token)
{
    const auto lines = readStepLines(sit, Play, 0, 0);
    if (lines.empty())
        return -1;
    return parseStep(lines.begin()->second).coords[static_cast<size_t>(2 * token)].value_or(-1);
}

std::size_t lineCount(const std::string& bytes)
{
    return splitLines(bytes).size();
}

TEST(ConcurrentWriters, EveryReportedEditLandsAndNoFileIsCut)
{
    ScratchFolder folder;
    const std::string sit = folder / "plays.sit";
    PlaybookGenerator({.plays = 40, .steps = 4, .seed = 21}).write(sit);
    // Regrouped once, so that the compactions below drop no stray line.
    ASSERT_EQ(runTogether({{VELKARO_BOOK_PATH, "compact", sit}}), std::vector<int>{0});
    const std::size_t lines = lineCount(fileBytes(sit));

    int reported = 0;
    for (int round = 0; round < Rounds; ++round) {
        const long x1 = 1000 + round, x2 = 3000 + round;
        const std::vector<int> codes = runTogether(
            {move(sit, 1, x1, true), move(sit, 2, x2, false), {VELKARO_BOOK_PATH, "compact", sit}});
        EXPECT_EQ(lineCount(fileBytes(sit)), lines) << "round " << round;
        EXPECT_EQ(lineCount(fileBytes(folder / "plays.bak")), lines) << "round " << round;
        EXPECT_EQ(codes[2], 0) << "round " << round;
        if (codes[0] == 0) {
            EXPECT_EQ(firstStepX(sit, 1), x1) << "round " << round << ": the first move reported success";
        }
        if (codes[1] == 0) {
            EXPECT_EQ(firstStepX(sit, 2), x2) << "round " << round << ": the second move reported success";
        }
        reported += (codes[0] == 0) + (codes[1] == 0);
    }
    // Waiting for the lock, not giving up, is what happens at this pace.
    EXPECT_EQ(reported, 2 * Rounds);
}

// Two names of one hard-linked playbook in two folders: the writers lock different
// folders, and still every play a run reported lands.
TEST(ConcurrentWriters, NewPlaysThroughTwoNamesInTwoFoldersBothLand)
{
    ScratchFolder first, second;
    const std::string sit = first / "plays.sit";
    PlaybookGenerator({.plays = 40, .steps = 4, .seed = 5}).write(sit);
    ASSERT_EQ(link(sit.c_str(), (second / "other.sit").c_str()), 0);

    int reported = 0;
    for (int round = 0; round < 20; ++round) {
        const std::string a = "A" + std::to_string(round), b = "B" + std::to_string(round);
        const std::vector<int> codes = runTogether(
            {{VELKARO_BOOK_PATH, "new-play", sit, a}, {VELKARO_BOOK_PATH, "new-play", second / "other.sit", b}});
        const std::string bytes = fileBytes(sit);
        EXPECT_TRUE(bytes == fileBytes(second / "other.sit")) << "round " << round;
        if (codes[0] == 0) {
            EXPECT_NE(bytes.find("|" + a + "|"), std::string::npos) << "round " << round << ": " << a << " was reported";
        }
        if (codes[1] == 0) {
            EXPECT_NE(bytes.find("|" + b + "|"), std::string::npos) << "round " << round << ": " << b << " was reported";
        }
        reported += (codes[0] == 0) + (codes[1] == 0);
    }
    EXPECT_EQ(reported, 40);
}

} // namespace
} // namespace velkaro::testing
