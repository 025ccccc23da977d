// Several velkaro-book runs rewriting one playbook at the same moment, many times over:
// the playbook and its backup are never cut, and every run that reports success has its
// edit in the file. A save held back between reading the playbook and locking it keeps
// what another writer did meanwhile.

#include "../../bench/playbook_generator.h"
#include "../file_test_support.h"
#include "child_process.h"
#include "reference_lines.h"
#include "model/play_model.h"
#include "model/tokens.h"
#include "storage/playbook_format.h"
#include "storage/step_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velkaro::testing {
namespace {

// Forks velkaro-book processes against a scratch playbook, then reads the file back and holds the
// exit codes against what it contains. runTogether lines processes up behind a pipe for races left
// to chance, while saveAroundOutsideWriter forces one exact interleaving with strace. In the races
// an exit code of 0 is a claim that must show in the file; other runs are left unchecked, and the
// totals keep a test from passing because the writers refused to work. Steps count from 1 on the
// command line but from 0 in the file's keys.
constexpr long Play = 21;  // a play number the generator writes
constexpr int Rounds = 25;

// In a forked child: runs `command` (found on the PATH), its standard output discarded and
// its standard error to `err`.
[[noreturn]] void execWithOutputs(const std::vector<std::string>& command, int err)
{
    dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    std::vector<char*> argv;
    // The pointers refer to the strings of `command`, which stay alive until execvp replaces the
    // process.
    for (const std::string& argument : command)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // execvp finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp failed; 127 is the shell's code for a command not found. _exit
    // leaves out the exit handlers and stdio flushing inherited from the test process, which would
    // otherwise run a second time here.
    _exit(127);
}

// Starts every command at once (each child waits on a pipe the parent then closes) and
// returns their exit codes.
std::vector<int> runTogether(const std::vector<std::vector<std::string>>& commands)
{
    // Nothing is ever written to this pipe. Its end of file is the starting signal.
    int gate[2];
    if (pipe(gate) != 0)
        throw std::runtime_error("no pipe");
    std::vector<pid_t> children;
    for (const std::vector<std::string>& command : commands) {
        const pid_t child = fork();
        if (child == 0) {
            // A child that kept its own copy of the write end would wait for itself: read reports
            // end of file only when no process holds that end open.
            close(gate[1]);
            char byte;
            while (read(gate[0], &byte, 1) > 0) {
            }
            execWithOutputs(command, open("/dev/null", O_WRONLY));
        }
        children.push_back(child);
    }
    close(gate[0]);
    // The last write end may be a child's rather than this one, so the gate opens once every child
    // has been scheduled and has closed its copy.
    close(gate[1]);  // all start
    std::vector<int> codes;
    for (pid_t child : children) {
        int status = 0;
        // Waiting in the order of the commands, not of their finishing, keeps codes[i] the result
        // of commands[i].
        waitpid(child, &status, 0);
        // A child killed by a signal has no exit code; -1 keeps a crash from looking like success
        // or an ordinary refusal.
        codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    return codes;
}

// Builds a move of `token` in step 1 of Play to `x`, with y fixed at 2000.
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
    // Step 0 in the file is step 1 of the command line, the one move() edits.
    const auto lines = readStepLines(sit, Play, 0, 0);
    if (lines.empty())
        return -1;
    // Coordinates lie in pairs, so token 2 has its x at index 4 and its y at index 5. A missing
    // one gives -1, which no move in these tests asks for.
    return parseStep(lines.begin()->second).coords[static_cast<size_t>(2 * token)].value_or(-1);
}

// Moves change lines in place and compacting a regrouped playbook only reorders them, so any other
// count afterwards means that lines were lost or doubled.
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
        // New values every round, so that an edit left from the round before cannot pass for this
        // one: round 3 asks for 1003 and 3003. The two ranges, 1000 to 1024 and 3000 to 3024,
        // never meet.
        const long x1 = 1000 + round, x2 = 3000 + round;
        // Both moves change the same step line, each a different token. A writer that put back the
        // line as it first read it would undo the other's move.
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
    // A save that renamed a new file over one name would break this link and leave the other name
    // on the old bytes; the comparison in each round would show it.
    ASSERT_EQ(link(sit.c_str(), (second / "other.sit").c_str()), 0);

    int reported = 0;
    for (int round = 0; round < 20; ++round) {
        // The searches below include the bars around the name, so "|A1|" is not found in "|A10|"
        // and an earlier round cannot stand in for a later one.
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
    // 20 rounds of two writers: none may give up or fail.
    EXPECT_EQ(reported, 40);
}

// Outcome of the held save. An exitCode of -1 means it did not exit by itself, and err is all it
// wrote to standard error.
struct SaveRun {
    int exitCode = -1;
    std::string err;
};

// The first number in /proc/`pid`/`file`, or -1.
long procNumber(pid_t pid, const std::string& file)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    // Stays -1 when the process is gone or the file is empty, as "children" is before strace has
    // forked.
    long number = -1;
    in >> number;
    return number;
}

// Runs `saving` with its first flock (the lock, taken after the playbook was read) held
// back under strace, and `outside` from start to end while it waits: the other writer
// comes between the save's read and its lock every time, not by chance.
SaveRun saveAroundOutsideWriter(const std::string& folder, const std::vector<std::string>& saving,
                            const std::vector<std::string>& outside)
{
    // The delay is in microseconds, so 2 seconds, and when=1 spares the later flock calls. The
    // trace goes to /dev/null, which leaves standard error to the messages checked afterwards.
    const std::vector<std::string> command =
        straced({"-o", "/dev/null", "-e", "trace=flock", "-e", "inject=flock:delay_enter=2000000:when=1"}, saving);
    const std::string errPath = folder + "/saving.err";
    const pid_t tracer = fork();
    if (tracer == 0) {
        execWithOutputs(command, open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
    }
    bool held = false;
    // Up to 400 looks 25 ms apart, about 10 seconds, for the save to start and reach its lock.
    for (int tries = 0; tries < 400 && !held; ++tries) {
        // `tracer` is strace itself; the save is its child, found through the kernel's list of
        // children.
        const long traced = procNumber(tracer, "task/" + std::to_string(tracer) + "/children");
        // The first number in "syscall" is the call the process is blocked in. Seeing flock there
        // means the save has finished its first read and does not have the lock yet.
        held = traced > 0 && procNumber(static_cast<pid_t>(traced), "syscall") == SYS_flock;
        if (!held)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // Not fatal, so that the tracer is still waited for below and leaves no process behind.
    EXPECT_TRUE(held) << "the save never reached its lock";
    // Must finish within the injected delay; a slower writer would meet the save's lock, and the
    // order under test would be lost.
    const ChildOutcome other = runChild(outside);
    EXPECT_EQ(other.exitCode, 0) << other.err;
    int status = 0;
    waitpid(tracer, &status, 0);
    // strace exits with the code of the program it traced, so this is the save's own result.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, fileBytes(errPath)};
}

TEST(ConcurrentWriters, ASaveHeldBeforeItsLockKeepsWhatAnotherWriterDidMeanwhile)
{
    if (!straceWorks())
        GTEST_SKIP() << "strace cannot trace here";
    ScratchFolder folder;
    const std::string sit = folder / "plays.sit";
    const std::string book = VELKARO_BOOK_PATH;
    const std::string notes = folder / "notes.json";
    const std::string name = folder / "name.json";
    // Reads the file afresh at each call, because the checks run after both writers have ended.
    auto linesOfPlay7 = [&] {
        std::vector<std::string> lines;
        for (const std::string& line : splitLines(fileBytes(sit))) {
            if (belongsToPlay(lineKey(line), 7))
                lines.push_back(line);
        }
        return lines;
    };
    // `saving` starts first and is held; `outside` completes in between. `exitCode` is what the
    // held save must return, and `check` looks at play 7 afterwards.
    const struct {
        const char* what;
        std::vector<std::string> saving, outside;
        int exitCode;
        std::function<void()> check;
    } cases[] = {
        {"a move keeps a rename",
         {book, "move", sit, "7", "1", "1", "1500", "2500"}, {book, "rename", sit, "7", "Outside"}, 0,
         [&] {
             const std::vector<std::string> lines = linesOfPlay7();
             // The header and four steps. The rename touched all five lines, so a save writing its
             // older copy of step 1 would bring "Box" back.
             ASSERT_EQ(lines.size(), 5u);
             for (const std::string& line : lines) {
                 EXPECT_NE(line.find("|Outside|"), std::string::npos) << line;
             }
             EXPECT_NE(lines[1].find("|1500|2500|"), std::string::npos) << lines[1];
         }},
        {"an Auto Update move keeps a deleted step deleted",
         {book, "move", sit, "7", "1", "1", "1500", "2500", "--auto-update"}, {book, "delete-step", sit, "7", "4"}, 0,
         [&] {
             const std::vector<std::string> lines = linesOfPlay7();
             // The header and the three steps left. The header must say 3 although the save had
             // read 4, and the last step must show the move that Auto Update carries on from step
             // 1.
             ASSERT_EQ(lines.size(), 4u);
             EXPECT_TRUE(lines[0].starts_with("-1:0:7|3|")) << lines[0];
             EXPECT_NE(lines[3].find("|1500|2500|"), std::string::npos) << lines[3];
         }},
        {"an edit of a deleted play writes nothing",
         {book, "edit", sit, "7", "1", "--json-in", notes}, {book, "delete-play", sit, "7"}, 2,
         [&] { EXPECT_TRUE(linesOfPlay7().empty()); }},
        {"an edit with a name of a deleted step writes nothing",
         {book, "edit", sit, "7", "4", "--json-in", name}, {book, "delete-step", sit, "7", "2"}, 2,
         [&] {
             const std::vector<std::string> lines = linesOfPlay7();
             // Step 2 stays deleted, and the refused edit must not have put "Typed" into any
             // remaining line.
             ASSERT_EQ(lines.size(), 4u);
             for (const std::string& line : lines) {
                 EXPECT_NE(line.find("|Box|"), std::string::npos) << line;
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, since the one before has changed or deleted play 7. Play 3
        // is a neighbour that no command names.
        writeBytes(sit, "Team\r\n-1:0:7|4| 1| 0|Box| 5| 0|\r\n0:0:7|1|0|Box|a|1530|2580|\r\n1:0:7|2|0|Box|b|1530|2580|\r\n"
                        "2:0:7|3|0|Box|c|1530|2580|\r\n3:0:7|4|0|Box|d|1530|2580|\r\n-1:0:3|1| 1| 0|Horns| 5| 0|\r\n"
                        "0:0:3|1|0|Horns|Entry|1000|1000|\r\n");
        writeBytes(notes, R"({"notes": "Coach"})");
        writeBytes(name, R"({"name": "Typed"})");
        const SaveRun run = saveAroundOutsideWriter(folder.path(), c.saving, c.outside);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        if (c.exitCode != 0) {
            EXPECT_NE(run.err.find("was deleted outside Velkaro"), std::string::npos) << run.err;
        }
        // A failed ASSERT in a check returns from that lambda only, so the remaining cases still
        // run.
        c.check();
    }
}

// Sixteen plays of four steps: play n is "Play n", its step s has the notes "s<s>" and
// the ball at x 1000 + 100 s.
std::string sixteenPlays()
{
    // Step 2 of play 5, for example, becomes "2:0:5|3|0|Play 5|s2|1200|2000|1500|2500|": the key
    // counts from 0, the next field from 1. Distinct notes and ball places let a check tell which
    // step a line came from.
    std::string bytes = "Mixed\r\n";
    for (int play = 1; play <= 16; ++play) {
        const std::string n = std::to_string(play);
        bytes += "-1:0:" + n + "|4| 1| 0|Play " + n + "| 5| 0|\r\n";
        for (int step = 0; step < 4; ++step)
            bytes += std::to_string(step) + ":0:" + n + "|" + std::to_string(step + 1) + "|0|Play " + n + "|s" +
                     std::to_string(step) + "|" + std::to_string(1000 + 100 * step) + "|2000|1500|2500|\r\n";
    }
    return bytes;
}

// The playbook as the checks read it.
struct PlaybookLines {
    std::vector<std::string> lines;

    // Keeps the header and steps in file order; an empty result means the play is gone.
    std::vector<std::string> ofPlay(long play) const
    {
        std::vector<std::string> kept;
        for (const std::string& line : lines) {
            if (belongsToPlay(lineKey(line), play))
                kept.push_back(line);
        }
        return kept;
    }
    // Field `field` of the first line with `key`; "" when there is none.
    std::string field(const std::string& key, int field) const
    {
        for (const std::string& line : lines) {
            if (lineKey(line) != key)
                continue;
            // Field 0 is the key itself, so asking for it tests whether the line exists. In a
            // header field 1 is the step count; in a step field 4 holds the notes.
            FieldCursor fields(line);
            std::optional<std::string_view> value;
            for (int i = 0; i <= field; ++i)
                value = fields.next();
            return value ? std::string(*value) : std::string();
        }
        return {};
    }
    // Gives -1 for a missing step or coordinate, so a check for a real position fails instead of
    // passing by accident.
    double x(long play, long step, int token) const
    {
        for (const std::string& line : lines) {
            if (lineKey(line) == stepKey(step, play))
                return parseStep(line).coords[static_cast<std::size_t>(2 * token)].value_or(-1);
        }
        return -1;
    }
    bool everyLineOfPlayNamed(long play, const std::string& name) const
    {
        const std::vector<std::string> kept = ofPlay(play);
        // all_of is true for an empty list, so without the first condition a vanished play would
        // count as renamed.
        return !kept.empty() && std::all_of(kept.begin(), kept.end(), [&](const std::string& line) {
                   return line.find("|" + name + "|") != std::string::npos;
               });
    }
    // Finds added plays by name, because their numbers may depend on which writer came first.
    bool hasHeaderNamed(const std::string& name) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.starts_with("-1:") && line.find("|" + name + "|") != std::string::npos;
        });
    }
};

TEST(ConcurrentWriters, SeventeenMixedWritersLoseNoReportedEdit)
{
    ScratchFolder folder;
    const std::string sit = folder / "plays.sit";
    const std::string book = VELKARO_BOOK_PATH;
    int reported = 0;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Every round starts from the same sixteen plays; otherwise play 3 could be deleted only
        // once and the step counts checked below would drift.
        writeBytes(sit, sixteenPlays());
        const std::string r = std::to_string(round);
        // Round 2 gives {"notes": "Edited 2"}. The pieces are raw strings so that the JSON quotes
        // need no escapes.
        writeBytes(folder / "notes.json", R"({"notes": "Edited )" + r + R"("})");
        writeBytes(folder / "name.json", R"({"name": "Named )" + r + R"("})");
        // x is a token's left edge, so mirroring subtracts the token's width as well. The 1000 is
        // where sixteenPlays puts the ball in step 0.
        const double mirroredBall = ReferenceCourtWidth - 1000 - TokenDesigns[0].width;
        // Each `landed` must hold whatever order the writers ran in. Plays 1, 2 and 12 have two
        // writers each, with edits that do not cancel one another: a rename leaves positions
        // alone, and the move in play 2 is checked in step 1 while step 4 is deleted.
        const struct {
            std::vector<std::string> command;
            std::function<bool(const PlaybookLines&)> landed;
        } writers[] = {
            {{book, "rename", sit, "1", "Renamed " + r}, [&](const PlaybookLines& f) { return f.everyLineOfPlayNamed(1, "Renamed " + r); }},
            {{book, "move", sit, "1", "2", "1", std::to_string(3000 + round), "2000"},
             [&](const PlaybookLines& f) { return f.x(1, 1, 1) == 3000 + round; }},
            {{book, "delete-step", sit, "2", "4"},
             [](const PlaybookLines& f) { return f.field("-1:0:2", 1) == "3" && f.field("3:0:2", 0).empty(); }},
            {{book, "move", sit, "2", "1", "1", std::to_string(3100 + round), "2000", "--auto-update"},
             [&](const PlaybookLines& f) { return f.x(2, 0, 1) == 3100 + round; }},
            {{book, "delete-play", sit, "3"}, [](const PlaybookLines& f) { return f.ofPlay(3).empty(); }},
            {{book, "edit", sit, "4", "1", "--json-in", folder / "notes.json"},
             [&](const PlaybookLines& f) { return f.field("0:0:4", 4) == "Edited " + r; }},
            {{book, "edit", sit, "5", "2", "--json-in", folder / "name.json"},
             [&](const PlaybookLines& f) { return f.everyLineOfPlayNamed(5, "Named " + r); }},
            {{book, "new-play", sit, "Fresh " + r}, [&](const PlaybookLines& f) { return f.hasHeaderNamed("Fresh " + r); }},
            {{book, "compact", sit}, [](const PlaybookLines& f) { return !f.ofPlay(16).empty(); }},
            {{book, "add-step", sit, "6"}, [](const PlaybookLines& f) { return f.field("-1:0:6", 1) == "5"; }},
            {{book, "insert-step", sit, "7", "1"}, [](const PlaybookLines& f) { return f.field("-1:0:7", 1) == "5"; }},
            {{book, "move-step", sit, "8", "1", "2"},
             [](const PlaybookLines& f) { return f.field("0:0:8", 4) == "s1" && f.field("1:0:8", 4) == "s0"; }},
            {{book, "duplicate-play", sit, "9", "Copy " + r}, [&](const PlaybookLines& f) { return f.hasHeaderNamed("Copy " + r); }},
            {{book, "mirror", sit, "10"}, [&](const PlaybookLines& f) { return f.x(10, 0, 0) == mirroredBall; }},
            {{book, "move-play", sit, "11", "1"},
             [](const PlaybookLines& f) {
                 // The title line comes before the headers, so the first play is the first line
                 // with a header's key, not the first line of the file.
                 const auto first = std::find_if(f.lines.begin(), f.lines.end(), [](const std::string& l) { return l.starts_with("-1:"); });
                 return first != f.lines.end() && first->starts_with("-1:0:11|");
             }},
            {{book, "move", sit, "12", "1", "0", std::to_string(3200 + round), "2000"},
             [&](const PlaybookLines& f) { return f.x(12, 0, 0) == 3200 + round; }},
            {{book, "rename", sit, "12", "Moved " + r}, [&](const PlaybookLines& f) { return f.everyLineOfPlayNamed(12, "Moved " + r); }},
        };
        std::vector<std::vector<std::string>> commands;
        for (const auto& writer : writers)
            commands.push_back(writer.command);
        const std::vector<int> codes = runTogether(commands);
        // Read once, after all the writers have ended, so an edit that landed and was then
        // overwritten by a later writer fails too.
        const PlaybookLines file{splitLines(fileBytes(sit))};
        for (std::size_t i = 0; i < codes.size(); ++i) {
            if (codes[i] != 0)
                continue;
            // Over four rounds of 17 writers, 68 runs, more than 34 must get here; a program that
            // refused most edits would fail the test.
            ++reported;
            EXPECT_TRUE(writers[i].landed(file)) << writers[i].command[1] << " " << writers[i].command[3]
                                                 << " reported success but is not in the file";
        }
    }
    // Waiting for the lock, not giving up, is what happens at this pace.
    EXPECT_GT(reported, 4 * 17 / 2);
}

} // namespace
} // namespace velkaro::testing
