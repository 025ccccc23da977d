// Each command of velkaro-book that changes a playbook, run as the real program, against
// the exact bytes it must leave, written out here by hand.

#include "book_runner.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velkaro::testing {
namespace {

// The last line gets its line break too, so a file that ends without one does not match.
std::string crlf(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// Every token of the new step at its start place, as a new play or a copied step has them.
const std::string StartPlaces = "1800|2940|1680|960|3570|2760|5340|3000|5340|960|1530|2130|1530|480|3000|1890|4380|2160|"
                                "4320|450|90|4830|630|4830|1170|4830|1650|4830|4290|4830|4770|4830|5220|4830|5670|4830|"
                                "6210|4890|6210|4650|";
// There is one style for each token, with the ball at index 0 counted in. The same row serves the
// header lines and the step lines.
const std::string NoStyles = "0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|";
// Tokens 1 to 20 at 0, 0.
const std::string AtZero = "0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|";

// The tables give the whole file and not just the changed lines, so a command that touches a
// neighbouring play fails as well.
TEST(BookEditBytes, EachCommandLeavesTheseBytes)
{
    // A step line starts with its key, here step index 0 of play 7, followed by the step number
    // counted from 1, a flag, the play's name, the notes and the ball's x and y. These lines stop
    // after the ball, and a command that only changes the name, number or ball must not fill in
    // the rest.
    const std::string box1 = "0:0:7|1|0|Box Set|Start|1530|2580|";
    const std::string box2 = "1:0:7|2|0|Box Set|Screen away|1600|2600|";
    // The index -1 in the key marks a header. It stands between the two steps of play 7, so the
    // cases also show what each command does to a play whose lines are not together.
    const std::string horns = "-1:0:3|1| 1| 0|Horns| 5| 0|";
    const std::string horns1 = "0:0:3|1|0|Horns|Entry|1000|1000|";
    // New lines and numbers can be followed by hand. A new play gets 8, one above the highest
    // number 7. An added step goes after the last step line of its play and takes that step's ball
    // place, 1600 and 2600. A step inserted after step 1 gets key 1:0:7, and the old step 2 moves
    // on to 2:0:7 and number 3. Mirroring turns x 1530 into 4500 and 1600 into 4430 and leaves y
    // alone.
    const struct {
        // These are the words given to the program, with the verb first. Plays go by their number
        // and steps count from 1.
        std::vector<std::string> arguments;
        std::vector<std::string> lines;
    } cases[] = {
        {{"new-play", "plays.sit", "Zone"},
         {"Team Plays", "-1:0:7|2| 1| 0|Box Set| 5| 0|", box1, horns, box2, horns1,
          "-1:0:8|1| 0| 0|Zone| 5| 0|" + NoStyles + std::string(63, '|') + " 0|",
          "0:0:8|1|0|Zone||1530|2580|" + StartPlaces + NoStyles + "0|"}},
        {{"add-step", "plays.sit", "7"},
         {"Team Plays", "-1:0:7|3| 1| 0|Box Set| 5| 0|", box1, horns, box2,
          "2:0:7|3|0|Box Set||1600|2600|" + StartPlaces + NoStyles + "0|", horns1}},
        {{"insert-step", "plays.sit", "7", "1"},
         {"Team Plays", "-1:0:7|3| 1| 0|Box Set| 5| 0|", box1, "1:0:7|2|0|Box Set||1530|2580|" + StartPlaces + NoStyles + "0|",
          horns, "2:0:7|3|0|Box Set|Screen away|1600|2600|", horns1}},
        {{"delete-step", "plays.sit", "7", "2"}, {"Team Plays", "-1:0:7|1| 1| 0|Box Set| 5| 0|", box1, horns, horns1}},
        {{"move-step", "plays.sit", "7", "2", "1"},
         {"Team Plays", "-1:0:7|2| 1| 0|Box Set| 5| 0|", "0:0:7|1|0|Box Set|Screen away|1600|2600|",
          "1:0:7|2|0|Box Set|Start|1530|2580|", horns, horns1}},
        {{"rename", "plays.sit", "3", "Zone"},
         {"Team Plays", "-1:0:7|2| 1| 0|Box Set| 5| 0|", box1, "-1:0:3|1| 1| 0|Zone| 5| 0|", box2,
          "0:0:3|1|0|Zone|Entry|1000|1000|"}},
        {{"duplicate-play", "plays.sit", "7"},
         {"Team Plays", "-1:0:7|2| 1| 0|Box Set| 5| 0|", box1, horns, box2, "-1:0:8|2| 1| 0|Box Set (copy)| 5| 0|",
          "0:0:8|1|0|Box Set (copy)|Start|1530|2580|", "1:0:8|2|0|Box Set (copy)|Screen away|1600|2600|", horns1}},
        {{"delete-play", "plays.sit", "7"}, {"Team Plays", horns, horns1}},
        // Across the line through the basket: x becomes 6030 - x.
        {{"mirror", "plays.sit", "7"},
         {"Team Plays", "-1:0:7|2| 1| 0|Box Set| 5| 0|", "0:0:7|1|0|Box Set|Start|4500|2580|", horns,
          "1:0:7|2|0|Box Set|Screen away|4430|2600|", horns1}},
        {{"move-play", "plays.sit", "3", "1"}, {"Team Plays", horns, horns1, "-1:0:7|2| 1| 0|Box Set| 5| 0|", box1, box2}},
        {{"compact", "plays.sit"}, {"Team Plays", "-1:0:7|2| 1| 0|Box Set| 5| 0|", box1, box2, horns, horns1}},
        {{"move", "plays.sit", "3", "1", "0", "2000", "1500"},
         {"Team Plays", "-1:0:7|2| 1| 0|Box Set| 5| 0|", box1,
          "-1:0:3|1| 1| 0|Horns| 5| 0|" + NoStyles + std::string(63, '|') + " 0|", box2,
          "0:0:3|1|0|Horns|Entry|2000|1500|" + AtZero + NoStyles + "0|"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        // Each case has its own folder, so a plays.bak left by the case before cannot stand in for
        // one that this command failed to write.
        TempFolder folder;
        writeLines("plays.sit", TwoPlays);
        const Outcome run = book(c.arguments);
        // A failure ends the whole test here and prints what the program wrote to standard error,
        // as comparing the bytes would then tell nothing more.
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(fileBytes("plays.sit"), crlf(c.lines));
        // The backup has to hold the playbook as it was before the command, byte for byte.
        EXPECT_EQ(fileBytes("plays.bak"), crlf(TwoPlays));
    }
}

// A play whose lines are spread around another play's header moves as one block, before
// the first line of the play it now comes before.
TEST(BookEditBytes, MovePlayPutsTheBlockBeforeTheFirstLineOfTheNextPlay)
{
    const std::string five = "-1:0:5|1| 1| 0|Five| 5| 0|", five1 = "0:0:5|1|0|Five|a|10|10|";
    const std::string nine = "-1:0:9|1| 1| 0|Nine| 5| 0|", nine1 = "0:0:9|1|0|Nine|b|20|20|";
    const std::string three = "-1:0:3|1| 1| 0|Three| 5| 0|", three1 = "0:0:3|1|0|Three|c|30|30|";
    // The play list follows the headers, which puts Five, Nine and Three at places 1, 2 and 3.
    // Nine's step line stands before its header, so going by headers alone would split the play.
    const std::vector<std::string> interleaved{"T", five, five1, nine1, nine, three, three1};
    const struct {
        const char* play;
        // The place counts from 1 and is the one the play has after the move. Sending play 3 to
        // place 2 puts its block before nine1, the first line of Nine, and not before Nine's
        // header. At place 3 no play follows, so the block goes to the end.
        const char* position;
        std::vector<std::string> lines;
    } cases[] = {
        {"3", "2", {"T", five, five1, three, three1, nine1, nine}},
        {"3", "1", {"T", three, three1, five, five1, nine1, nine}},
        {"9", "1", {"T", nine1, nine, five, five1, three, three1}},
        {"5", "2", {"T", nine1, nine, five, five1, three, three1}},
        {"5", "3", {"T", nine1, nine, three, three1, five, five1}},
        {"9", "3", {"T", five, five1, three, three1, nine1, nine}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("move-play ") + c.play + " " + c.position);
        TempFolder folder;
        writeLines("plays.sit", interleaved);
        const Outcome run = book({"move-play", "plays.sit", c.play, c.position});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, std::string("plays.sit: play ") + c.play + " is now number " + c.position + " in the play list\n");
        // The order inside a block is kept: nine1 still comes before nine wherever the block
        // lands.
        EXPECT_EQ(fileBytes("plays.sit"), crlf(c.lines));
    }
}

TEST(BookEditBytes, EditWritesTheFieldsItWasGiven)
{
    TempFolder folder;
    writeLines("plays.sit", TwoPlays);
    // A null leaves a token where it is, so only the ball moves, from 1600, 2600 to 2000, 1000.
    // The cones and the defense setting belong to the header, the notes to the step, and the name
    // to each line of the play, which is why step 1 changes as well.
    writeBytes("change.json", R"({"notes": "Cut", "cones": 2, "showDefense": false, "name": "Box",
        "positions": [[2000, 1000], null, null, null, null, null, null, null, null, null, null, null, null, null,
                      null, null, null, null, null, null, null]})");
    // Step 2 on the command line is the line with key 1:0:7, because keys count from 0.
    const Outcome run = book({"edit", "plays.sit", "7", "2", "--json-in", "change.json"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "plays.sit: saved step 2 of play 7\n");
    // The step line had the ball's place only: the other tokens stood where a fresh window
    // keeps them, at 0, 0.
    EXPECT_EQ(fileBytes("plays.sit"),
              crlf({"Team Plays", "-1:0:7|2| 0| 0|Box| 5| 2|" + NoStyles + std::string(63, '|') + " 0|",
                    "0:0:7|1|0|Box|Start|1530|2580|", "-1:0:3|1| 1| 0|Horns| 5| 0|",
                    "1:0:7|2|0|Box|Cut|2000|1000|" + AtZero + NoStyles + "0|",
                    "0:0:3|1|0|Horns|Entry|1000|1000|"}));
}

} // namespace
} // namespace velkaro::testing
