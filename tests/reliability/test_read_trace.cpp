// How much of the playbook the reading commands read, as a trace of the real program
// shows it: a second pass over a large playbook doubles what the coach waits for, and
// no output shows it.

#include "../../bench/playbook_generator.h"
#include "reference_lines.h"
#include "sweep_fixture.h"

#include <algorithm>
#include <filesystem>
#include <random>

namespace velkaro::testing {
namespace {

// The bytes the calls read from `path`: "read(3</f/plays.sit>, ..., 65536) = 4096".
std::uintmax_t bytesReadFrom(const std::vector<TracedCall>& calls, const std::string& path)
{
    std::uintmax_t total = 0;
    const std::string descriptor = "</" + std::filesystem::path(path).relative_path().string() + ">";
    for (const TracedCall& call : calls) {
        const bool reads = call.call == "read" || call.call == "pread64" || call.call == "readv" || call.call == "preadv";
        const std::size_t result = call.text.rfind(" = ");
        if (reads && call.text.find(descriptor) != std::string::npos && result != std::string::npos)
            total += std::stoull(call.text.substr(result + 3));
    }
    return total;
}

using ReadTrace = SweepTest;

TEST_F(ReadTrace, ListingCheckingAndShowingReadThePlaybookOnce)
{
    SweepPlaybook playbook = autoUpdatePlaybook();
    // Without the generator's stray last line: check would report it and fail.
    playbook.bytes.erase(playbook.bytes.rfind("Last line without an end"));
    restore(playbook);
    const std::uintmax_t size = std::filesystem::file_size(sit());
    const std::string play = std::to_string(AutoUpdatePlay);
    const std::vector<std::vector<std::string>> commands = {
        {VELKARO_BOOK_PATH, "list", sit()},
        {VELKARO_BOOK_PATH, "list", "--json", sit()},
        {VELKARO_BOOK_PATH, "check", sit()},
        {VELKARO_BOOK_PATH, "show", sit(), play, "1"},
        {VELKARO_BOOK_PATH, "show", sit(), play, std::to_string(AutoUpdateSteps), "--json"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command[1] + " " + command[2]);
        const std::uintmax_t read = bytesReadFrom(traced(command), sit());
        EXPECT_EQ(read, size);  // the whole list, and no byte of it twice
    }
}

// move and edit read the play list once; the loads and the save read only the play's own
// stretch of the file, and the rewrite copies the rest of it without reading it in.
TEST_F(ReadTrace, MovingAndEditingReadThePlaybookOnce)
{
    // Every play's lines together, in a file large beside the reads of a dozen loads and the
    // save (two file buffers each: the title's and the play's), so that one more pass over it shows.
    PlaybookGenerator({.plays = 4000, .steps = 4, .seed = 9}).write(sit());
    ASSERT_EQ(run({VELKARO_BOOK_PATH, "compact", sit()}).exitCode, 0);
    const std::string playbook = fileBytes(sit());
    const std::uintmax_t size = playbook.size();
    const std::uintmax_t loads = 24 * 65536;
    const std::string play = "20001";  // in the middle of the file
    writeBytes(folder / "edit.json", "{\"cones\": 2}");
    const std::vector<std::vector<std::string>> commands = {
        {VELKARO_BOOK_PATH, "move", sit(), play, "1", "1", "1500", "2500", "--auto-update"},
        {VELKARO_BOOK_PATH, "edit", sit(), play, "2", "--json-in", folder / "edit.json"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command[1]);
        writeBytes(sit(), playbook);
        EXPECT_LE(bytesReadFrom(traced(command), sit()), size + loads) << "playbook " << size;
    }
}

// Listed in another order than their lines, a play's lines lie anywhere in the file: the
// compaction still reads the playbook twice, the list and the lines, and reads and writes
// in large pieces, not once for each play.
TEST_F(ReadTrace, CompactingReadsThePlaybookTwiceInLargePiecesInAnyOrder)
{
    PlaybookGenerator({.plays = 4000, .steps = 4, .seed = 3}).write(sit());
    std::vector<std::string> headers, lines;
    for (std::string& line : splitLines(fileBytes(sit())))
        (line.starts_with("-1") ? headers : lines).push_back(std::move(line));
    std::shuffle(headers.begin(), headers.end(), std::mt19937(5));
    lines.insert(lines.begin() + 1, headers.begin(), headers.end());  // right below the title
    writeBytes(sit(), joinLines(lines));
    const std::uintmax_t size = std::filesystem::file_size(sit());

    const std::vector<TracedCall> calls = traced({VELKARO_BOOK_PATH, "compact", sit()});
    EXPECT_EQ(bytesReadFrom(calls, sit()), 2 * size);
    const auto onFiles = std::count_if(calls.begin(), calls.end(), [](const TracedCall& call) {
        return call.call == "read" || call.call == "pread64" || call.call == "write" || call.call == "pwrite64";
    });
    EXPECT_LT(onFiles, static_cast<long>(size / 8192)) << "reads and writes of a " << size << "-byte playbook";
}

// A large playbook is read a block ahead on a second thread: a read that fails there
// reaches the user as a read failing in the command's own thread does, at the same line.
// strace counts each thread's calls apart, so these reads are the second thread's: the
// command's own makes fewer.
TEST_F(ReadTrace, AReadFailingWhileReadingAheadReachesTheUser)
{
    PlaybookGenerator({.plays = 14000, .steps = 8, .seed = 4}).write(sit());
    ASSERT_GT(std::filesystem::file_size(sit()), 38u << 20);  // a read ahead for each megabyte
    const std::string lastPlay = std::to_string(PlaybookGenerator::playNumber(13999));
    const std::string listed = run({VELKARO_BOOK_PATH, "list", "--json", sit()}).out;
    for (const int occurrence : {30, 36}) {
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{VELKARO_BOOK_PATH, "list", sit()}, {VELKARO_BOOK_PATH, "list", "--json", sit()},
              {VELKARO_BOOK_PATH, "show", sit(), lastPlay, "1"}}) {
            SCOPED_TRACE(command[1] + " " + command[2] + ", read " + std::to_string(occurrence));
            const ChildOutcome failed = runFaulted(command, {"read", occurrence, "error=EIO"});
            EXPECT_EQ(failed.exitCode, 2);
            EXPECT_EQ(failed.err, "velkaro-book: Cannot read \"" + sit() + "\": the disk could not be read or written\n");
            if (command[2] == "--json") {  // it prints as it reads: the plays before the failure
                EXPECT_LT(failed.out.size(), listed.size());
                EXPECT_TRUE(listed.starts_with(failed.out));
            } else {
                EXPECT_EQ(failed.out, "");
            }
        }
    }
}

} // namespace
} // namespace velkaro::testing
