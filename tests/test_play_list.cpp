/*
 * Checks how header lines of a playbook become numbered, named list entries, first line by line
 * through playListEntry and then for a whole file through readPlayList. The number of the header
 * before is handed on, because a header without a usable number of its own keeps it.
 */
#include "storage/play_list.h"

#include "file_test_support.h"
#include "platform/text_file.h"

#include <gtest/gtest.h>

namespace velkaro {
namespace {

using testing::ScratchFolder;
using testing::writeBytes;

TEST(PlayList, NumbersAndNamesOfHeaderLines)
{
    struct Case {
        const char* line;
        long previous;
        PlayListEntry expected;
    };
    // The name starts after the fourth "|", or after the last one if there are fewer: "-1:0:12|3"
    // gives "3". It is unterminated when no "|" follows it. A number that is not whole is rounded,
    // 2.6 to 3, and letters give 0 rather than the previous number.
    const Case cases[] = {
        {"-1:0:7|3| 1| 0|Box Set| 5| 0|", 0, {7, "Box Set", false}},
        {"-1:0:12|3| 1| 0|Flex", 0, {12, "Flex", true}},         // the name runs to the end
        {"-1:0:12|3| 1|", 0, {12, "", true}},                     // fewer than four separators
        {"-1:0:12|3", 0, {12, "3", true}},
        {"-1|0:0:9|3| 1|Late", 4, {4, "Late", true}},             // ":0:" after the first "|"
        {"-1:0:", 4, {4, "-1:0:", true}},                         // no "|" at all
        {"-1:0:abc|1| 0| 0|Letters| 5|", 4, {0, "Letters", false}},
        {"-1:0:2.6|1| 0| 0|Rounded| 5|", 4, {3, "Rounded", false}},
    };
    for (const Case& c : cases) {
        PlayListEntry entry = playListEntry(c.line, c.previous);
        EXPECT_EQ(entry.number, c.expected.number) << c.line;
        EXPECT_EQ(entry.name, c.expected.name) << c.line;
        EXPECT_EQ(entry.nameUnterminated, c.expected.nameUnterminated) << c.line;
    }
}

TEST(PlayList, ReadsHeadersInFileOrder)
{
    ScratchFolder folder;
    // The lines end in CR LF, LF and a lone CR, and each has to end a line. The step line and the
    // bare "|" yield no entry.
    writeBytes(folder / "p.sit",
               "-1 title that starts like a header\r\n"
               "-1|no number yet|x|y|First|\r\n"
               "0:0:5|1|0|Five|\n"
               "-1:0:5|1| 1| 0|Five| 5| 0|\r"
               "|\r\n"
               "-1|:0:9|x|y|Sixth|\r\n");
    PlayListFile list = readPlayList(folder / "p.sit");
    EXPECT_EQ(list.title, "-1 title that starts like a header");
    ASSERT_EQ(list.entries.size(), 3u);
    EXPECT_EQ(list.entries[0].number, 0);
    EXPECT_EQ(list.entries[0].name, "First");
    EXPECT_EQ(list.entries[1].number, 5);
    EXPECT_EQ(list.entries[2].number, 5);  // keeps the number of the header before it
    EXPECT_EQ(list.entries[2].name, "Sixth");

    // The formation lists read the first line like any other.
    PlayListFile scanned = readPlayList(folder / "p.sit", TitleLine::Scan);
    // The title has no "|", so all of it becomes the name.
    ASSERT_EQ(scanned.entries.size(), 4u);
    EXPECT_EQ(scanned.entries[0].name, "-1 title that starts like a header");
    EXPECT_TRUE(scanned.entries[0].nameUnterminated);

    EXPECT_THROW(readPlayList(folder / "missing.sit"), FileError);
}

} // namespace
} // namespace velkaro
