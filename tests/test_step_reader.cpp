#include "storage/step_reader.h"

#include "file_test_support.h"
#include "platform/text_file.h"
#include "storage/load_play_step.h"

#include <gtest/gtest.h>

namespace velkaro {
namespace {

using testing::ScratchFolder;
using testing::writeBytes;

// Opens, then fails its first read (EIO): the load reports it and keeps the title shown.
TEST(LoadPlayStepFile, AFileThatOpensButCannotBeReadKeepsTheTitleShown)
{
    const LoadedPlayStep loaded = loadPlayStepFile("/proc/self/mem", 7, 0, "Shown Title");
    EXPECT_TRUE(loaded.opened);
    EXPECT_TRUE(loaded.brokenOff);
    EXPECT_EQ(loaded.messages, std::vector<std::string>{"Step not found"});
    ASSERT_TRUE(loaded.contents);
    EXPECT_EQ(loaded.contents->title, "Shown Title");
    EXPECT_FALSE(loaded.contents->step);
}

TEST(ReadPlayStep, TakesHeadersUntilTheFirstStepLine)
{
    ScratchFolder folder;
    writeBytes(folder / "p.sit",
               "-1:0:7|title that looks like a header|\r\n"
               "0:0:7|1|0|Box|first|\r\n"
               "-1:0:7|2| 0| 0|Box|\r\n"
               "-1:0:8|2| 1| 0|Other|\r\n"
               "1:0:17|2|0|Not this play|\r\n"
               "1:0:7|2|0|Box|second|\n"
               "-1:0:7|3| 1| 0|Box| 5| 0|\r"
               "1:0:7|2|0|Box|duplicate|\r\n");
    PlayStepLines lines = readPlayStep(folder / "p.sit", 7, 1);
    EXPECT_EQ(lines.title, "-1:0:7|title that looks like a header|");
    EXPECT_EQ(lines.headers, (std::vector<std::string>{"-1:0:7|2| 0| 0|Box|"}));
    EXPECT_EQ(lines.step, "1:0:7|2|0|Box|second|");

    // Index -1 reads the first header line as header and as step.
    lines = readPlayStep(folder / "p.sit", 7, -1);
    EXPECT_EQ(lines.headers, (std::vector<std::string>{"-1:0:7|2| 0| 0|Box|"}));
    EXPECT_EQ(lines.step, "-1:0:7|2| 0| 0|Box|");

    // A missing step: every header line is collected and no step is found.
    lines = readPlayStep(folder / "p.sit", 7, 5);
    EXPECT_EQ(lines.headers, (std::vector<std::string>{"-1:0:7|2| 0| 0|Box|", "-1:0:7|3| 1| 0|Box| 5| 0|"}));
    EXPECT_EQ(lines.step, std::nullopt);

    writeBytes(folder / "empty.sit", "");
    lines = readPlayStep(folder / "empty.sit", 7, 0);
    EXPECT_EQ(lines.title, "");
    EXPECT_TRUE(lines.headers.empty());

    try {
        readPlayStep(folder / "missing.sit", 7, 0);
        FAIL() << "read a missing file";
    } catch (const FileError& error) {
        EXPECT_EQ(error.number, 53);
    }
}

TEST(ParseHeader, FieldsStopAtTheFirstMissingSeparator)
{
    struct Case {
        const char* line;
        ParsedHeader expected;
    };
    const Case cases[] = {
        {"-1:0:7|3| 1| 0|Box| 4| 2|0|1|", {3, 1, 0, 4, 2}},
        {"-1:0:7|3|-1|-1|Box| 5| 0|", {3, -1, -1, 5, 0}},
        {"-1:0:7|abc| 0| 1|Box|", {0, 0, 1, 5, 0}},  // no player and cone fields: 5 and 0
        {"-1:0:7|2| 1| 0|Box| 3", {2, 1, 0, 5, 0}},  // the players field lacks its separator
        {"-1:0:7|2| 1", {2, std::nullopt, std::nullopt, 5, 0}},
        {"-1:0:7", {std::nullopt, std::nullopt, std::nullopt, 5, 0}},
    };
    for (const Case& c : cases) {
        ParsedHeader header = parseHeader({c.line});
        EXPECT_EQ(header.stepCount, c.expected.stepCount) << c.line;
        EXPECT_EQ(header.showDefense, c.expected.showDefense) << c.line;
        EXPECT_EQ(header.fullCourt, c.expected.fullCourt) << c.line;
        EXPECT_EQ(header.players, c.expected.players) << c.line;
        EXPECT_EQ(header.cones, c.expected.cones) << c.line;
    }
    ParsedHeader none = parseHeader({});
    EXPECT_EQ(none.players, std::nullopt);
    EXPECT_EQ(none.stepCount, std::nullopt);

    // A later header of the play overrides field by field; its missing players mean 5 again.
    ParsedHeader both = parseHeader({"-1:0:7|3| 1| 1|Box| 2| 4|", "-1:0:7|6| 0|"});
    EXPECT_EQ(both.stepCount, 6);
    EXPECT_EQ(both.showDefense, 0);
    EXPECT_EQ(both.fullCourt, 1);
    EXPECT_EQ(both.players, 5);
    EXPECT_EQ(both.cones, 0);
}

TEST(ParseStep, ReadsWhatABuiltLineHolds)
{
    StepLineData data;
    data.stepIndex = 2;
    data.playNumber = 7;
    data.stepCaption = "3";
    data.name = "Box";
    data.notes = "Caf\xE9 screen";
    for (int i = 0; i < fileTokenCount; ++i) {
        data.x[i] = 100 * i;
        data.y[i] = 5000 - i;
        data.styles[i] = i % 3 ? "0" : "21";
    }
    data.combine = 1;
    ParsedStep step = parseStep(buildStepLine(data));
    EXPECT_EQ(step.notes, "Caf\xE9 screen");
    for (int i = 0; i < fileTokenCount; ++i) {
        EXPECT_EQ(step.coords[2 * i], 100 * i);
        EXPECT_EQ(step.coords[2 * i + 1], 5000 - i);
        EXPECT_EQ(step.styles[i], data.styles[i]);
    }
    EXPECT_TRUE(step.combine);
}

TEST(ParseStep, ShortAndOddLines)
{
    // Ends after the notes: every token keeps its place, styles "0", combine off.
    ParsedStep step = parseStep("0:0:7|1|0|Box|notes|");
    EXPECT_EQ(step.notes, "notes");
    for (const auto& coord : step.coords)
        EXPECT_EQ(coord, std::nullopt);
    for (const auto& style : step.styles)
        EXPECT_EQ(style, "0");
    EXPECT_FALSE(step.combine);

    // A separator missing among the first five fields: the rest counts as that field.
    EXPECT_EQ(parseStep("0:0:7|1|0|Box|notes without end").notes, "notes without end");
    EXPECT_EQ(parseStep("0:0:7|1").notes, "");

    // Coordinates: an x without its y, then a field without separator is no coordinate.
    step = parseStep("0:0:7|1|0|Box||10|20|30|");
    EXPECT_EQ(step.coords[0], 10);
    EXPECT_EQ(step.coords[1], 20);
    EXPECT_EQ(step.coords[2], 30);
    EXPECT_EQ(step.coords[3], std::nullopt);
    EXPECT_EQ(step.coords[4], std::nullopt);
    step = parseStep("0:0:7|1|0|Box||10|20|30");
    EXPECT_EQ(step.coords[1], 20);
    EXPECT_EQ(step.coords[2], std::nullopt);

    // Styles as numbers, and the combine field spelled the ways older files spell it.
    std::string coords;
    for (int i = 0; i < 2 * fileTokenCount; ++i)
        coords += "1|";
    const std::string styles = "05||x|2.5|-1|" + std::string(16, '|');
    const std::pair<std::string, bool> combines[] = {
        {"True|", true}, {"-1|", true}, {"1|", true}, {"0|", false}, {"true|", false}, {" 1|", false}, {"1", false}, {"", false},
    };
    for (const auto& [combine, set] : combines) {
        step = parseStep("0:0:7|1|0|Box|n|" + coords + styles + combine);
        EXPECT_EQ(step.combine, set) << combine;
        EXPECT_EQ(step.styles[0], "5");
        EXPECT_EQ(step.styles[1], "0");
        EXPECT_EQ(step.styles[2], "0");
        EXPECT_EQ(step.styles[3], "2.5");
        EXPECT_EQ(step.styles[4], "-1");
        EXPECT_EQ(step.styles[20], "0");
    }
}

} // namespace
} // namespace velkaro
