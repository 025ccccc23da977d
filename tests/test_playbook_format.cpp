/*
 * Pins down the text format of playbook lines from both sides: how keys, numbers, names and notes
 * are written, and how leniently they are read back. The first tests cover the small helpers; the
 * last two build a whole header and step line and split it again with the field cursor, fixing the
 * place of the fields. Other code finds fields by position, so a shift of one field breaks the
 * reading of existing files.
 */
#include "storage/playbook_format.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velkaro {
namespace {

TEST(PlaybookFormat, NumberStylesAndKeys)
{
    EXPECT_EQ(trimmedNumber(12), "12");
    EXPECT_EQ(trimmedNumber(-3), "-3");
    EXPECT_EQ(trimmedNumber(0), "0");
    // Numbers of zero and above get a blank where a minus sign would stand.
    EXPECT_EQ(signedBlankNumber(1), " 1");
    EXPECT_EQ(signedBlankNumber(0), " 0");
    EXPECT_EQ(signedBlankNumber(-1), "-1");
    EXPECT_EQ(signedBlankNumber(10), " 10");
    EXPECT_EQ(stepKey(2, 7), "2:0:7");
    EXPECT_EQ(stepKey(0, 12), "0:0:12");
    EXPECT_EQ(headerKey(7), "-1:0:7");
    EXPECT_EQ(lineKey("2:0:7|3|0|"), "2:0:7");
    EXPECT_EQ(lineKey("no separator"), "no separator");
    EXPECT_EQ(lineKey("|"), "");
    EXPECT_EQ(lineKey(""), "");
    // hasKey must agree with comparing the lineKey, also on near misses such as a longer play
    // number or a blank before the separator.
    for (const std::string_view line : {"2:0:7|3|0|", "2:0:7", "2:0:77|", "2:0:|7", "12:0:7|", "2:0:7 |", "", "|"})
        EXPECT_EQ(hasKey(line, "2:0:7"), lineKey(line) == "2:0:7") << line;
}

TEST(PlaybookFormat, LenientNumbers)
{
    // Blanks, tabs and line ends are skipped even between digits, and reading stops at the first
    // character that does not fit, so "1 2 3" is 123 and "1e3" is 1. The 17-digit value is beyond
    // what a double holds exactly and rounds to an even neighbour.
    const std::pair<const char*, double> cases[] = {
        {"12", 12},      {" 1", 1},       {"-1", -1},     {" 0", 0},     {"05", 5},      {"", 0},
        {"abc", 0},      {"12abc", 12},   {"1 2 3", 123}, {" - 5", -5},  {"+7", 7},      {"--5", 0},
        {"2.5", 2.5},    {".5", 0.5},     {"-.5", -0.5},  {"1.2.3", 1.2}, {"5.", 5},     {".", 0},
        {"-", 0},        {"3-4", 3},      {"1e3", 1},     {"\t4\n2", 42}, {"&H10", 0},   {"True", 0},
        {"  42", 42},    {"123456789012345", 123456789012345}, {"12345678901234567", 12345678901234568.0},
    };
    for (auto [text, value] : cases)
        EXPECT_EQ(val(text), value) << '"' << text << '"';
}

TEST(PlaybookFormat, NumbersAsText)
{
    // Up to 15 significant digits are written, and from 1E+15 on the exponent form is used.
    // Negative zero loses its sign.
    const std::pair<double, const char*> cases[] = {
        {5, "5"}, {-1, "-1"}, {0, "0"}, {-0.0, "0"}, {2.5, "2.5"}, {0.5, "0.5"}, {6345, "6345"}, {1.0 / 3, "0.333333333333333"},
        {1e14, "100000000000000"}, {-999999999999999, "-999999999999999"}, {1e15, "1E+15"}, {123456789012345678.0, "1.23456789012346E+17"},
    };
    for (auto [value, text] : cases)
        EXPECT_EQ(numberText(value), text) << value;
}

TEST(PlaybookFormat, KeysBelongToThePlayTheyEndWith)
{
    struct Case {
        const char* key;
        long play;
        bool belongs;
    };
    // The number is compared as text after the last ":0:", so "07" is not play 7, while whatever
    // stands before it does not matter.
    const Case cases[] = {
        {"-1:0:7", 7, true},   {"3:0:7", 7, true},    {"3:0:17", 7, false}, {"3:0:17", 17, true},
        {"3:0:07", 7, false},  {"3:0:7x", 7, false},  {"3:1:7", 7, false},  {"x:0:7", 7, true},
        {"Title 9:0:1", 1, true}, {"0:0:0", 0, true}, {"5:0:0:0", 0, true}, {"1:0:-3", -3, true},
        {"1:0:-3", 3, false},  {":0:", 0, false},     {"", 0, false},       {"7", 7, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(belongsToPlay(c.key, c.play), c.belongs) << c.key << " / " << c.play;
        // The compaction's index must select exactly the same lines.
        EXPECT_EQ(keyPlayNumber(c.key) == trimmedNumber(c.play), c.belongs) << c.key << " / " << c.play;
    }
}

TEST(PlaybookFormat, FieldsExistOnlyWithTheirSeparator)
{
    // A field counts as one only when a separator follows. At "b" next() returns nothing and
    // leaves the text in place, so nextOrRest() can still take it.
    FieldCursor cursor("a||b");
    EXPECT_EQ(cursor.next(), "a");
    EXPECT_EQ(cursor.next(), "");
    EXPECT_EQ(cursor.next(), std::nullopt);
    EXPECT_EQ(cursor.rest(), "b");
    EXPECT_EQ(cursor.nextOrRest(), "b");
    EXPECT_EQ(cursor.rest(), "");
    EXPECT_EQ(cursor.next(), std::nullopt);
}

TEST(PlaybookFormat, NotesKeepTheLineWhole)
{
    // CR LF becomes one blank, while LF CR is two line ends and becomes two. The explicit length
    // keeps the text after the nul byte, and "a\xA6" "b" is split because b would be read as
    // another hex digit.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"plain", "plain"},
        {std::string_view("nul\0byte", 8), "nul byte"},
        {"a|b", "a\xA6" "b"},
        {"one\r\ntwo", "one two"},
        {"one\rtwo\nthree", "one two three"},
        {"\r\n\r\n", "  "},
        {"\n\r", "  "},
        {"Caf\xE9", "Caf\xE9"},
    };
    for (auto [notes, stored] : cases)
        EXPECT_EQ(sanitizeNotes(notes), stored) << notes;
}

// Stops at the first text without a separator after it, which must be empty; a line that lacks its
// closing separator fails here.
std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> fields;
    FieldCursor cursor(line);
    while (std::optional<std::string_view> field = cursor.next())
        fields.emplace_back(*field);
    EXPECT_EQ(cursor.rest(), "") << "a header or step line ends with its separator";
    return fields;
}

TEST(PlaybookFormat, HeaderLineLayout)
{
    HeaderData header;
    header.playNumber = 7;
    header.stepCount = 3;
    header.showDefense = 1;
    header.fullCourt = 0;
    header.name = "Box Set";
    header.players = 5;
    header.cones = -1;
    header.styles[1] = "1";
    header.styles[19] = "2";
    header.uniformNumbers = 1;
    const std::string line = buildHeaderLine(header);
    EXPECT_TRUE(line.starts_with("-1:0:7|3| 1| 0|Box Set| 5|-1||1|")) << line;
    const std::vector<std::string> fields = fieldsOf(line);
    // 7 leading fields, 21 styles, 63 empty fields and the uniform number flag make 92. Style i is
    // field 7 + i, so styles 1 and 19 are fields 8 and 26.
    ASSERT_EQ(fields.size(), 92u);
    EXPECT_EQ(fields[8], "1");
    EXPECT_EQ(fields[26], "2");
    EXPECT_TRUE(std::all_of(fields.begin() + 28, fields.begin() + 91, [](const std::string& f) { return f.empty(); }));
    EXPECT_EQ(fields[91], " 1");
}

TEST(PlaybookFormat, StepLineLayout)
{
    StepLineData step;
    step.stepIndex = 1;
    step.playNumber = 7;
    step.stepCaption = "2";
    step.name = "Box Set";
    step.notes = "Screen away";
    for (int i = 0; i < fileTokenCount; ++i) {
        step.x[i] = 1000 + i;
        step.y[i] = -i;
        step.styles[i] = i == 3 ? "21" : "0";
    }
    step.x[0] = 1530;
    step.y[0] = 2580;
    step.combine = 1;
    const std::string line = buildStepLine(step);
    EXPECT_TRUE(line.starts_with("1:0:7|2|0|Box Set|Screen away|1530|2580|1001|-1|")) << line;
    const std::vector<std::string> fields = fieldsOf(line);
    // 5 leading fields, 21 coordinate pairs, 21 styles and the combine flag make 69. Token i has
    // its x at 5 + 2i, its y one further on and its style at 47 + i.
    ASSERT_EQ(fields.size(), 69u);
    EXPECT_EQ(fields[5 + 2 * 20], "1020");
    EXPECT_EQ(fields[6 + 2 * 20], "-20");
    EXPECT_EQ(fields[47 + 3], "21");
    EXPECT_EQ(fields[68], "1");
}

} // namespace
} // namespace velkaro
