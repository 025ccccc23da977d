// Playbooks the program did not write: every truncation of the samples, line ends of
// one kind, binary junk, a line of a megabyte, numbers beyond 16 bits, an empty file,
// a file without a title. The window opens each, loads the steps of its first and last
// play, saves a step and leaves the playbook; nothing crashes, and what the compaction
// writes is the regrouping of exactly what the open listed, or nothing.

#include "../../bench/compaction_reference.h"
#include "../window_fixture.h"
#include "app/startup.h"
#include "dialogs/file_open_dialog.h"
#include "dialogs/open_playbook.h"
#include "editing/command_buttons.h"
#include "reference_lines.h"
#include "storage/playbook_format.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>

namespace velkaro::testing {
namespace {

std::string sample(const std::string& name)
{
    return fileBytes(std::string(VELKARO_SOURCE_DIR) + "/examples/" + name);
}

const char* const Samples[] = {"plays.sit", "forms.sit", "Defense.sit"};

std::string withLineEnds(const std::string& bytes, const std::string& end)
{
    std::string result;
    for (const std::string& line : splitLines(bytes))
        result += line + end;
    return result;
}

struct Session {
    // Every play, or the first and the last only.
    bool everyPlay = true;
    // Also move a player in the first step and save that step alone: with Auto Update a
    // header's step count, whatever it says, is the number of rewrites.
    bool saveStep = false;
};

// A window started on `bytes` as "plays.sit"; it loads the first ten steps of its plays,
// optionally saves a step, and leaves the playbook as the Open Playbook command does. A
// file the open cannot read makes it offer the file-open dialog: the user cancels.
::testing::AssertionResult survives(const std::string& bytes, Session session = {})
{
    TempFolder folder;
    writeBytes("plays.sit", bytes);
    HeadlessPlatform platform;
    for (int i = 0; i < 3; ++i)
        platform.modalActions.push_back([](Form& form) { dynamic_cast<FileOpenDialog&>(form).cancelOpenButton.click(); });
    RecordingCanvas canvas;
    WiredWindow w{platform, canvas};
    startUp(w);

    ComboBox& plays = w.playBox;
    for (int play = 0; play < plays.listCount(); ++play) {
        if (!session.everyPlay && play > 0 && play < plays.listCount() - 1)
            continue;
        plays.setListIndex(play);
        for (int step = 0; step < std::min(w.stepList.listCount(), 10); ++step)
            w.stepList.setListIndex(step);
    }
    if (session.saveStep && plays.listCount() > 0) {
        plays.setListIndex(0);
        w.stepList.setListIndex(0);
        w.tokens[1].move(w.tokens[1].Left + 150, w.tokens[1].Top);
        w.setStepChanged(true);
        w.autoUpdateBox.setValue(0);
        commandButtonClicked(w, Command::SaveStep);
    }

    const std::string before = fileBytes("plays.sit");
    std::vector<PlayListEntry> listed;
    for (int i = 0; i < plays.listCount(); ++i)
        listed.push_back({plays.itemData(i), plays.item(i), false});
    closePlaybookFile(w);
    const std::string after = fileBytes("plays.sit");
    if (listed.size() < 2) {
        if (after != before)
            return ::testing::AssertionFailure() << "a playbook of " << listed.size() << " plays was rewritten";
        return ::testing::AssertionSuccess();
    }
    ScratchFolder reference;
    writeBytes(reference / "plays.sit", before);
    compactPlaybookPlayByPlay(reference / "plays", w.playbookTitle(), listed);
    if (after != fileBytes(reference / "plays.sit"))
        return ::testing::AssertionFailure() << "the compaction wrote something else than the regrouping of the list";
    return ::testing::AssertionSuccess();
}

// The many small playbooks of these tests go to memory where the system has it: their
// syncs then cost nothing.
class BadInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* previous = std::getenv("TMPDIR"))
            previousTmpdir_ = previous;
        if (std::filesystem::is_directory("/dev/shm"))
            setenv("TMPDIR", "/dev/shm", 1);
    }
    void TearDown() override
    {
        if (previousTmpdir_)
            setenv("TMPDIR", previousTmpdir_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> previousTmpdir_;
};

TEST_F(BadInput, EveryTruncationOfTheSamples)
{
    for (const char* name : Samples) {
        const std::string bytes = sample(name);
        ASSERT_GT(bytes.size(), 1000u) << name << ": a sample is missing";
        for (std::size_t length = 0; length <= bytes.size(); ++length)
            ASSERT_TRUE(survives(bytes.substr(0, length), {.everyPlay = false})) << name << " cut after " << length << " bytes";
    }
}

TEST_F(BadInput, LineEndsOfOneKind)
{
    for (const char* name : Samples) {
        for (const char* end : {"\n", "\r", "\r\n"}) {
            EXPECT_TRUE(survives(withLineEnds(sample(name), end), {.saveStep = true}))
                << name << " with line ends " << (end[0] == '\r' ? "CR" : "LF") << end[1];
        }
    }
}

TEST_F(BadInput, BinaryJunk)
{
    std::mt19937 random(11);
    for (const std::size_t size : {1u, 2u, 17u, 300u, 4096u, 65536u, 300000u}) {
        std::string junk(size, '\0');
        for (char& c : junk)
            c = static_cast<char>(random());
        EXPECT_TRUE(survives(junk, {.saveStep = true})) << size << " bytes of junk";
        EXPECT_TRUE(survives(sample("plays.sit") + junk, {.saveStep = true})) << "a playbook followed by " << size
                                                                                << " bytes of junk";
    }
    // Junk made of the format's own characters.
    const std::string alphabet = "-1:0|\r\n 9.";
    for (int round = 0; round < 20; ++round) {
        std::string junk(2000, ' ');
        for (char& c : junk)
            c = alphabet[random() % alphabet.size()];
        EXPECT_TRUE(survives(junk, {.saveStep = true})) << "round " << round;
    }
}

TEST_F(BadInput, LinesOfAMegabyte)
{
    const std::string megabyte(1 << 20, 'x');
    const std::vector<std::string> lines = splitLines(sample("plays.sit"));
    std::string header = lines[1];  // the first play's header: its name is field 4
    std::string step = lines[2];    // its first step: the notes are field 4
    auto withField = [](std::string line, int index, const std::string& value) {
        std::size_t start = 0;
        for (int field = 0; field < index; ++field)
            start = line.find('|', start) + 1;
        return line.replace(start, line.find('|', start) - start, value);
    };
    const std::vector<std::vector<std::string>> playbooks = {
        {megabyte, lines[1], lines[2]},
        {lines[0], withField(header, 4, megabyte), lines[2], lines[3]},
        {lines[0], lines[1], withField(step, 4, megabyte), lines[3]},
        {lines[0], lines[1], megabyte, lines[2]},
        {lines[0], "-1:0:2|1| 0| 0|" + megabyte},
    };
    for (std::size_t i = 0; i < playbooks.size(); ++i) {
        std::vector<std::string> playbook = playbooks[i];
        playbook.insert(playbook.end(), lines.begin() + 4, lines.end());
        EXPECT_TRUE(survives(joinLines(playbook), {.saveStep = true})) << "playbook " << i;
    }
}

TEST_F(BadInput, NumbersBeyondSixteenBits)
{
    const std::vector<std::string> lines = splitLines(sample("plays.sit"));
    const std::string step = lines[2];
    const std::string afterKey = step.substr(step.find('|'));
    // The first step with every coordinate `value`.
    auto coordinatesOf = [&](const std::string& value) {
        std::size_t notesEnd = 0;
        for (int field = 0; field < 5; ++field)
            notesEnd = step.find('|', notesEnd) + 1;
        std::string line = step.substr(0, notesEnd);
        for (int i = 0; i < 2 * fileTokenCount; ++i)
            line += value + "|";
        return line;
    };
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"play numbers", {lines[0], "-1:0:70000|2| 1| 0|Big| 5| 0|", "0:0:70000" + afterKey, "-1:0:-70000|1| 1| 0|Small| 5| 0|",
                          "-1:0:4294967297|1| 0| 0|Wraps| 5| 0|"}},
        {"a play number beyond every integer", {lines[0], "-1:0:99999999999999999999999|1| 0| 0|Huge| 5| 0|", lines[1], lines[2]}},
        {"step counts", {lines[0], "-1:0:1|40000| 1| 0|Long| 5| 0|", lines[2], "-1:0:2|1000000000| 1| 0|Longer| 5| 0|",
                         "-1:0:3|99999999999999999999| 1| 0|Longest| 5| 0|", "-1:0:4|-5| 1| 0|Negative| 5| 0|"}},
        {"settings", {lines[0], "-1:0:1|2| 70000| -70000|Settings| 99999| -1e30|", lines[2], lines[1], lines[2]}},
        {"coordinates of 70000", {lines[0], lines[1], coordinatesOf("70000"), lines[3]}},
        {"coordinates of -70000", {lines[0], lines[1], coordinatesOf("-70000"), lines[3]}},
        {"coordinates beyond 64 bits", {lines[0], lines[1], coordinatesOf("99999999999999999999999"), lines[3]}},
        {"coordinates beyond every double", {lines[0], lines[1], coordinatesOf(std::string(400, '9')), lines[3]}},
        {"step keys", {lines[0], lines[1], "40000:0:1" + afterKey, "99999999999999999999:0:1" + afterKey}},
    };
    for (const auto& [what, playbook] : cases)
        EXPECT_TRUE(survives(joinLines(playbook), {.saveStep = true})) << what;
}

TEST_F(BadInput, EmptyOrUntitled)
{
    EXPECT_TRUE(survives("", {.saveStep = true})) << "an empty file";
    EXPECT_TRUE(survives("\r\n", {.saveStep = true})) << "one empty line";
    const std::vector<std::string> lines = splitLines(sample("plays.sit"));
    EXPECT_TRUE(survives(joinLines({lines.begin() + 1, lines.end()}), {.saveStep = true})) << "no title line";
    EXPECT_TRUE(survives(joinLines({lines[0]}), {.saveStep = true})) << "only the title";
}

} // namespace
} // namespace velkaro::testing
