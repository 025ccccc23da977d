// How much of the playbook the reading commands read, as a trace of the real program
// shows it: a second pass over a large playbook doubles what the coach waits for, and
// no output shows it.

#include "sweep_fixture.h"

#include <filesystem>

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

} // namespace
} // namespace velkaro::testing
