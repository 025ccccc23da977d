/*
 * Supplies the playbooks, command lines and expected file contents for runs that compact a
 * playbook or move a player with auto-update. Each playbook comes with a smaller, differently
 * seeded one as its backup, so the two files can be told apart. For the move, autoUpdateVersions
 * works out from the contents before and after which complete versions the file may hold in
 * between.
 */
#include "sweep_playbooks.h"

#include "../../bench/playbook_generator.h"
#include "../file_test_support.h"
#include "reference_lines.h"
#include "storage/playbook_format.h"

#include <map>

namespace velkaro::testing {

namespace {

constexpr int SweepPlays = 85;

std::string generated(const PlaybookShape& shape)
{
    ScratchFolder folder;
    PlaybookGenerator(shape).write(folder / "plays.sit");
    return fileBytes(folder / "plays.sit");
}

// `line` with field `index` replaced by `value`.
std::string withField(const std::string& line, int index, const std::string& value)
{
    // Skips `index` bars: in "a|b|c|" field 1 starts at 2, and "x" gives "a|x|c|". The field must
    // exist and end in a bar, since substr throws when find returns npos.
    std::size_t start = 0;
    for (int field = 0; field < index; ++field)
        start = line.find('|', start) + 1;
    return line.substr(0, start) + value + line.substr(line.find('|', start));
}

// Fields of token 1 (player 1): x at 5 + 2, y at 6 + 2.
constexpr int PlayerOneX = 7;
constexpr int PlayerOneY = 8;

} // namespace

SweepPlaybook compactionPlaybook()
{
    return {generated({.plays = SweepPlays, .steps = AutoUpdateSteps, .seed = 7, .oddRate = 0.1}),
            generated({.plays = 3, .steps = 2, .seed = 8})};
}

SweepPlaybook autoUpdatePlaybook()
{
    std::vector<std::string> lines = splitLines(generated({.plays = SweepPlays, .steps = AutoUpdateSteps, .seed = 9}));
    for (std::string& line : lines) {
        for (int step = 0; step < AutoUpdateSteps; ++step) {
            // Player 1 starts at the same place in every step of this play, away from the 1500 and
            // 2500 that autoUpdateMoveCommand passes.
            if (lineKey(line) == stepKey(step, AutoUpdatePlay))
                line = withField(withField(line, PlayerOneX, "1000"), PlayerOneY, "2000");
        }
    }
    return {joinLines(lines), generated({.plays = 3, .steps = 2, .seed = 10})};
}

std::vector<std::string> compactCommand(const std::string& sitPath)
{
    return {VELKARO_BOOK_PATH, "compact", sitPath};
}

std::vector<std::string> autoUpdateMoveCommand(const std::string& sitPath)
{
    return {VELKARO_BOOK_PATH, "move", sitPath, std::to_string(AutoUpdatePlay), "1", "1", "1500", "2500", "--auto-update"};
}

// Returns `before` and then one version per step: version n takes the play's header and steps 0 to
// n - 1 from `after`, and the other lines from `before`.
std::vector<std::string> autoUpdateVersions(const std::string& before, const std::string& after)
{
    std::map<std::string, std::string, std::less<>> saved;  // key -> line in `after`
    // try_emplace keeps the first line when a key occurs twice.
    for (const std::string& line : splitLines(after))
        saved.try_emplace(std::string(lineKey(line)), line);

    std::vector<std::string> versions{before};
    const std::vector<std::string> original = splitLines(before);
    for (int rewritten = 1; rewritten <= AutoUpdateSteps; ++rewritten) {
        std::vector<std::string> lines = original;
        bool headerDone = false;
        for (std::string& line : lines) {
            const std::string_view key = lineKey(line);
            // Only the first line with the header's key is replaced, while step lines are replaced
            // wherever their key matches.
            bool replace = !headerDone && key == headerKey(AutoUpdatePlay);
            headerDone = headerDone || replace;
            for (int step = 0; step < rewritten; ++step)
                replace = replace || key == stepKey(step, AutoUpdatePlay);
            const auto found = saved.find(key);
            // A key missing from `after` leaves the old line in place.
            if (replace && found != saved.end())
                line = found->second;
        }
        versions.push_back(joinLines(lines));
    }
    return versions;
}

} // namespace velkaro::testing
