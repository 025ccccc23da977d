// velkaro-book, run as the real program on small playbooks in a temporary folder, and
// compared with the window doing the same thing through its handlers.

#include "app/startup.h"
#include "book_runner.h"
#include "dialogs/open_playbook.h"
#include "editing/command_buttons.h"
#include "model/tokens.h"
#include "storage/playbook_format.h"
#include "window/load_play_step.h"
#include "book_runner.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace velkaro::testing {

namespace {

// Holds the names of files and folders at any depth below the current folder, sorted by the set,
// so two listings compare equal whatever order the file system returns. Changed contents do not
// show here.
std::set<std::string> folderListing()
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
        names.insert(entry.path().string());
    return names;
}

// Builds the line with the program's own builder, so the tests follow its format. Show defense is
// set to 1 and the 21 style codes to "0"; full court keeps the default of HeaderData.
std::string header(long number, long steps, const std::string& name, int players = 5, int cones = 0)
{
    HeaderData h;
    h.playNumber = number;
    h.stepCount = steps;
    h.showDefense = 1;
    h.name = name;
    h.players = players;
    h.cones = cones;
    h.styles.fill("0");
    return buildHeaderLine(h);
}

// The design places of the 21 tokens, file units.
constexpr std::array<std::array<long, 2>, fileTokenCount> DesignPlaces{{
    {1530, 2580}, {1800, 2940}, {1680, 960},  {3570, 2760}, {5340, 3000}, {5340, 960},  {1530, 2130},
    {1530, 480},  {3000, 1890}, {4380, 2160}, {4320, 450},  {90, 4830},   {630, 4830},  {1170, 4830},
    {1650, 4830}, {4290, 4830}, {4770, 4830}, {5220, 4830}, {5670, 4830}, {6210, 4890}, {6210, 4650},
}};

// Every token of the step `shift` file units right of its design place, token 3 at `player3`.
std::string step(long number, long index, const std::string& name, const std::string& notes, long shift,
                 std::array<long, 2> player3)
{
    StepLineData s;
    s.stepIndex = index;
    s.playNumber = number;
    // The index in the key counts from 0 and the caption from 1: index 0 gets caption "1".
    s.stepCaption = std::to_string(index + 1);
    s.name = name;
    s.notes = notes;
    for (size_t i = 0; i < fileTokenCount; ++i) {
        s.x[i] = DesignPlaces[i][0] + shift;
        s.y[i] = DesignPlaces[i][1];
    }
    // Set after the loop, so token 3 stands exactly where the caller asked, without the shift.
    s.x[3] = player3[0];
    s.y[3] = player3[1];
    s.styles.fill("0");
    // One style that differs from the others shows whether the codes keep their places on the way
    // through a save or a listing.
    s.styles[3] = "1";
    return buildStepLine(s);
}

// Two plays; play 7's three steps are spread over the file, and its token 3 stands at
// the same place in steps 1 and 2.
std::vector<std::string> twoPlays()
{
    // Tests address these lines by position: 1, 5 and 6 are the steps of play 7, 2 is its header,
    // 3 and 4 belong to play 2. A step stands before its own header and play 2 cuts play 7 in two,
    // so code that expects plays in one block would fail.
    return {"Book \xE9t\xE9",
            step(7, 0, "Box \xE9", "Start", 0, {3570, 2760}),
            header(7, 3, "Box \xE9"),
            header(2, 1, "Flex", 3, 2),
            step(2, 0, "Flex", "Flex start", 10, {100, 200}),
            step(7, 1, "Box \xE9", "Cut", 20, {3570, 2760}),
            step(7, 2, "Box \xE9", "Done", 40, {3000, 1000})};
}

class VelkaroBook : public WindowTest {};

TEST_F(VelkaroBook, ListsThePlaysAsTheOpenDoesWithTheSettingsOfEachHeader)
{
    // The third header ends after its name, so players and cones fall back to 5 and 0, and its -1
    // values read as ticked. The last one has no number in its key and takes 3 from the header
    // before it; its step count of 0 is listed as 1.
    writeLines("plays.sit", {"Title \xE9", "0:0:7|1|0|Box|x|", "-1:0:7|2| 1| 0|Box \xE9| 3| 2|", "-1:0:3|1|-1|-1|Short",
                             "-1|0| 0| 0|Follows 3|"});
    const Outcome json = book({"list", "plays.sit", "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out, R"({
  "title": "Title é",
  "plays": [
    {
      "number": 7,
      "name": "Box é",
      "steps": 2,
      "showDefense": true,
      "fullCourt": false,
      "players": 3,
      "cones": 2
    },
    {
      "number": 3,
      "name": "Short",
      "steps": 1,
      "showDefense": true,
      "fullCourt": true,
      "players": 5,
      "cones": 0
    },
    {
      "number": 3,
      "name": "Follows 3",
      "steps": 1,
      "showDefense": false,
      "fullCourt": false,
      "players": 5,
      "cones": 0
    }
  ]
}
)");
    const Outcome text = book({"list", "plays.sit"});
    // The name column is as wide as the longest name, here the 9 characters of "Follows 3".
    // Padding counts characters, not bytes: "Box \xC3\xA9" is 6 bytes but 5 characters, so 4
    // spaces fill it up.
    EXPECT_EQ(text.out, "Title \xC3\xA9\n"
                        "  number  name       steps  defense  full court  players  cones\n"
                        "       7  Box \xC3\xA9          2  yes      no                3      2\n"
                        "       3  Short          1  yes      yes               5      0\n"
                        "       3  Follows 3      1  no       no                5      0\n");
}

TEST_F(VelkaroBook, ListTextKeepsItsColumnsForAVeryLongName)
{
    const std::string name(150, 'n');
    writeLines("plays.sit", {"Title", "-1:0:7|2| 1| 0|" + name + "| 3| 2|"});
    const Outcome text = book({"list", "plays.sit"});
    EXPECT_EQ(text.status, 0) << text.err;
    // The heading "name" has 4 letters, so 146 spaces bring it to the 150 of the name.
    EXPECT_EQ(text.out, "Title\n"
                        "  number  name" + std::string(146, ' ') + "  steps  defense  full court  players  cones\n"
                        "       7  " + name + "      2  yes      no                3      2\n");
}

// The rows are kept in pieces of a few megabytes until the name column's width is known:
// every row comes out whole and in order across them, a name longer than a piece too.
TEST_F(VelkaroBook, ListKeepsEveryRowAcrossItsPieces)
{
    // The tail of x changes with the play number, so neighbouring rows differ in length and a row
    // lost, doubled or cut at the edge of a piece cannot pass unnoticed.
    const auto name = [](long play) { return "Play " + std::to_string(play) + std::string(play % 40, 'x'); };
    std::vector<std::string> lines{"Many"};
    for (long play = 1; play <= 60000; ++play)
        lines.push_back(header(play, 2, name(play)));
    writeLines("many.sit", lines);
    const Outcome many = book({"list", "many.sit"});
    ASSERT_EQ(many.status, 0) << many.err;
    // 59999 % 40 is 39, the longest tail, and five digits are the most there are: 5 + 5 + 39 gives
    // 49.
    const std::size_t width = name(59999).size();  // the most digits and x
    std::istringstream rows(many.out);
    std::string row;
    // Two reads pass over the title and the column heads, so that the loop sees only rows.
    std::getline(rows, row);
    std::getline(rows, row);
    long play = 0;
    while (std::getline(rows, row)) {
        ++play;
        // A row takes 8 + 2 + 49 + 44 = 103 characters, which fits. The 60000 rows make some 6
        // million bytes, enough to fill more than one piece.
        char expected[128];
        std::snprintf(expected, sizeof expected, "%8ld  %-*s      2  yes      no                5      0", play,
                      static_cast<int>(width), name(play).c_str());
        ASSERT_EQ(row, expected);
    }
    // The loop simply ends when the output does, so rows missing at the end show only in this
    // count.
    EXPECT_EQ(play, 60000);

    // This name alone is as long as a whole piece or longer, and the short names on either side
    // must be padded to its width.
    const std::string longName(3'000'000, 'n');
    writeLines("long.sit", {"Long", header(1, 1, "a"), header(2, 1, longName), header(3, 1, "b")});
    const Outcome text = book({"list", "long.sit"});
    ASSERT_EQ(text.status, 0) << text.err;
    const std::string settings = "      1  yes      no                5      0\n";
    // The comparison starts at the line break before the first row, which leaves title and heading
    // out of it.
    EXPECT_EQ(text.out.substr(text.out.find("\n       1  ")), "\n       1  a" + std::string(longName.size() - 1, ' ') + settings +
                                                                "       2  " + longName + settings +
                                                                "       3  b" + std::string(longName.size() - 1, ' ') + settings);
}

TEST_F(VelkaroBook, ShowGivesTheStepInFileUnitsAtTheWindowsScale)
{
    writeLines("plays.sit", twoPlays());
    start();
    const double scale = w.model.scaleX;
    // At a scale of 1 window units and file units are the same, and a conversion left out would go
    // unseen.
    ASSERT_NE(scale, 1.0);

    char scaleText[32];
    // Seventeen significant digits bring a double back exactly, so the program computes with the
    // very scale the window has.
    std::snprintf(scaleText, sizeof scaleText, "%.17g", scale);
    const Outcome run = book({"show", "plays.sit", "7", "2", "--scale", scaleText, "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Step 2 of play 7: every token 20 right of its design place, token 3 at 3570, 2760.
    EXPECT_NE(run.out.find("\"positions\": [\n"
                           "    [1550, 2580],\n    [1820, 2940],\n    [1700, 960],\n    [3570, 2760],\n"
                           "    [5360, 3000],\n    [5360, 960],\n    [1550, 2130],\n    [1550, 480],\n"
                           "    [3020, 1890],\n    [4400, 2160],\n    [4340, 450],\n    [110, 4830],\n"
                           "    [650, 4830],\n    [1190, 4830],\n    [1670, 4830],\n    [4310, 4830],\n"
                           "    [4790, 4830],\n    [5240, 4830],\n    [5690, 4830],\n    [6230, 4890],\n"
                           "    [6230, 4650]\n"
                           "  ],"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\"notes\": \"Cut\""), std::string::npos);
    // The fourth code belongs to token 3, the one that step gives the style "1".
    EXPECT_NE(run.out.find("\"styles\": [\"0\", \"0\", \"0\", \"1\", \"0\""), std::string::npos);
    EXPECT_NE(run.out.find("\"stepCount\": 3,"), std::string::npos);
    EXPECT_NE(run.out.find("\"title\": \"Book \xC3\xA9t\xC3\xA9\""), std::string::npos);
}

TEST_F(VelkaroBook, ShowLeavesNullWhatTheFileDoesNotHold)
{
    // The header stops after show defense, so full court has no value and becomes null, while
    // players and cones still get 5 and 0. The step line stops after the x of token 1, so that
    // token has 1001 and null. The step asked for is the line with index 0; the line with index 2
    // must not be mixed in.
    writeLines("plays.sit", {"T", "-1:0:5|3| 1|", "0:0:5|1|0|P|a note|100|200|1001|", "2:0:5|3|0|P|later|"});
    const Outcome shortLines = book({"show", "plays.sit", "5", "1", "--scale", "1.5", "--json"});
    ASSERT_EQ(shortLines.status, 0) << shortLines.err;
    std::string nulls;
    // Tokens 0 and 1 are written out in the expected text; the others up to TokenMax have neither
    // coordinate.
    for (int i = 2; i <= TokenMax; ++i)
        nulls += ",\n    [null, null]";
    EXPECT_EQ(shortLines.out, "{\n"
                              "  \"play\": 5,\n"
                              "  \"step\": 1,\n"
                              "  \"scale\": 1.5,\n"
                              "  \"title\": \"T\",\n"
                              "  \"playNotFound\": false,\n"
                              "  \"stepCount\": 3,\n"
                              "  \"showDefense\": true,\n"
                              "  \"fullCourt\": null,\n"
                              "  \"players\": 5,\n"
                              "  \"cones\": 0,\n"
                              "  \"notes\": \"a note\",\n"
                              "  \"positions\": [\n"
                              "    [100, 200],\n"
                              "    [1001, null]" +
                                  nulls +
                                  "\n  ],\n"
                                  "  \"styles\": [\"0\", \"0\", \"0\", \"0\", \"0\", \"0\", \"0\", \"0\", \"0\", \"0\", "
                                  "\"0\", \"0\", \"0\", \"0\", \"0\", \"0\", \"0\", \"0\", \"0\", \"0\", \"0\"],\n"
                                  "  \"combineWithNextStep\": false,\n"
                                  "  \"messages\": []\n"
                                  "}\n");

    // A step with no line: the design places, and nothing read from a header.
    writeLines("other.sit", {"T", "-1|2| 1| 0|P|"});  // listed as play 0, whose header key is -1:0:0
    const Outcome missing = book({"show", "other.sit", "0", "2"});
    ASSERT_EQ(missing.status, 0) << missing.err;
    EXPECT_NE(missing.out.find("no step line in the file"), std::string::npos) << missing.out;
    // A dash stands for the count, because the lookup by the key -1:0:0 finds no header, although
    // the list shows the play.
    EXPECT_NE(missing.out.find("Step count:   -\n"), std::string::npos);
    EXPECT_NE(missing.out.find(" 0 ball               1530   2580  0\n"), std::string::npos);
}

TEST_F(VelkaroBook, ShowTakesTheSettingsAsTheWindowsControlsDo)
{
    // Values the controls refuse, a grey box, the file's -1 for a ticked box, a fraction.
    const char* const headers[] = {"-1:0:1|3| 5| 2|P| 9| -3|", "-1:0:1|2| -1| -1|P| 2.6| 10|",
                                   "-1:0:1|2| 99999| 0|P| -1| 11|"};
    // The expected values are not written down but read from a real window that loads the same
    // file, so the program has to agree with the controls even where they refuse a value or round
    // it.
    for (const char* header : headers) {
        SCOPED_TRACE(header);
        writeLines("plays.sit", {"T", header, "0:0:1|1|0|P|n|100|200|"});
        // A new window for each header: when a control refuses a value it keeps what it had, and
        // that must be its starting state and not something from the round before.
        HeadlessPlatform windowPlatform;
        RecordingCanvas windowCanvas;
        WiredWindow window(windowPlatform, windowCanvas);
        prepareWindowTables(window);
        // The window's call counts steps from 0, the command line from 1, so step 0 here is step 1
        // in the run below.
        loadPlayStep(window, "plays.sit", 1, 0);

        // A box has a third, grey state; it counts as false here because only Checked gives true.
        auto checked = [](const CheckBox& box) { return box.value() == Checked ? "true" : "false"; };
        // The four settings are searched for as one block, so their order and their standing
        // together are tested as well.
        std::string settings = std::string("  \"showDefense\": ") + checked(window.showDefenseBox) + ",\n" +
                               "  \"fullCourt\": " + checked(window.fullCourtBox) + ",\n" +
                               "  \"players\": " + std::to_string(window.playersBox.listIndex()) + ",\n" +
                               "  \"cones\": " + std::to_string(window.conesBox.listIndex()) + ",\n";
        std::string messages;
        for (const std::string& text : windowPlatform.messageTexts())
            messages += (messages.empty() ? "\"" : ", \"") + text + "\"";

        const Outcome run = book({"show", "plays.sit", "1", "1", "--json"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(settings), std::string::npos) << run.out;
        // The brackets are part of the search, so a message too many fails as surely as one
        // missing. Without messages the text is an empty list.
        EXPECT_NE(run.out.find("\"messages\": [" + messages + "]"), std::string::npos) << run.out;
    }
}

TEST_F(VelkaroBook, MoveSavesTheSameBytesAsTheWindow)
{
    for (const bool autoUpdate : {false, true}) {
        SCOPED_TRACE(autoUpdate ? "Auto Update" : "one step");
        // The second round must not find the backup of the first. The window saves in the current
        // folder and the program in "book", so both can work on the same file name without
        // meeting.
        std::filesystem::remove_all("book");
        std::filesystem::create_directory("book");
        writeLines("plays.sit", twoPlays());
        writeLines("book/plays.sit", twoPlays());

        // The window: the play and step picked in the lists, player 3 dragged onto the court.
        HeadlessPlatform windowPlatform;
        RecordingCanvas windowCanvas;
        WiredWindow window(windowPlatform, windowCanvas);
        startUp(window);
        // Play 7 is at index 0, as its header is the first in the file although its number is the
        // higher one. Step index 0 is step 1.
        window.playBox.setListIndex(0);
        window.stepList.setListIndex(0);
        const double scale = window.model.scaleX;
        Image& player = window.tokens[3];
        player.mouseDown({mouse::left, 0, 100, 100});
        // The drop point is the pointer's place, which lies half a token right of and below the
        // token's corner. Adding half the width and height therefore puts the corner at 2500, 1500
        // in file units, the numbers given to the program below.
        window.courtPanel.dragDrop({&player, 2500 * scale + player.Width / 2, 1500 * scale + player.Height / 2});
        // The box is set before the save, which is when its value decides whether later steps
        // follow.
        window.autoUpdateBox.setValue(autoUpdate ? 1 : 0);
        commandButtonClicked(window, Command::SaveStep);
        // The button goes back to "EDIT" when the save has ended the editing; without that,
        // comparing the files would mean nothing.
        ASSERT_EQ(window.editSaveButton.Caption, "EDIT");

        char scaleText[32];
        // The program gets exactly the window's scale. With a rounded one, places could differ by
        // a unit after the way to window units and back, and the byte comparison would fail.
        std::snprintf(scaleText, sizeof scaleText, "%.17g", scale);
        std::vector<std::string> arguments{"move", "book/plays.sit", "7", "1", "3", "2500", "1500", "--scale", scaleText};
        if (autoUpdate)
            arguments.push_back("--auto-update");
        const Outcome run = book(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(fileBytes("book/plays.sit"), fileBytes("plays.sit"));
        EXPECT_EQ(fileBytes("book/plays.bak"), fileBytes("plays.bak"));

        // Player 3 at 2500, 1500 in step 1, every other place as it was; the header takes
        // the step's style codes. Step 2 had him where step 1 had him: only Auto Update
        // carries the move there. The whole save is one rewrite, so the backup is the file
        // before it.
        std::vector<std::string> expected = twoPlays();
        expected[2] = "-1:0:7|3| 1| 0|Box \xE9| 5| 0|0|0|0|1|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|" + std::string(63, '|') + " 0|";
        expected[1] = "0:0:7|1|0|Box \xE9|Start|1530|2580|1800|2940|1680|960|2500|1500|5340|3000|5340|960|1530|2130|"
                      "1530|480|3000|1890|4380|2160|4320|450|90|4830|630|4830|1170|4830|1650|4830|4290|4830|4770|4830|"
                      "5220|4830|5670|4830|6210|4890|6210|4650|0|0|0|1|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|";
        if (autoUpdate)
            expected[5] = "1:0:7|2|0|Box \xE9|Cut|1550|2580|1820|2940|1700|960|2500|1500|5360|3000|5360|960|1550|2130|"
                          "1550|480|3020|1890|4400|2160|4340|450|110|4830|650|4830|1190|4830|1670|4830|4310|4830|4790|"
                          "4830|5240|4830|5690|4830|6230|4890|6230|4650|0|0|0|1|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|";
        EXPECT_EQ(readLines("book/plays.sit"), expected);
        EXPECT_EQ(readLines("book/plays.bak"), twoPlays());
    }
}

TEST_F(VelkaroBook, MoveReportsASaveThatFailed)
{
    writeLines("plays.sit", twoPlays());
    const std::string before = fileBytes("plays.sit");
    // The work file of the save cannot be created.
    std::filesystem::create_directory("plays.tmp");
    // A valid move, so the blocked work file is the one thing that can stop it.
    const Outcome run = book({"move", "plays.sit", "7", "1", "3", "2500", "1500"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "velkaro-book: the step was not saved: Cannot remove \"plays.tmp\": a folder has that name\n");
    EXPECT_EQ(fileBytes("plays.sit"), before);
    // No backup either: the save gives up before it touches the playbook or puts anything beside
    // it.
    EXPECT_FALSE(std::filesystem::exists("plays.bak"));
}

TEST_F(VelkaroBook, WriteProtectedPlaybookIsNotReplaced)
{
    writeLines("plays.sit", twoPlays());
    const std::string before = fileBytes("plays.sit");
    // Only the file loses its write permission, not the folder. A rename over it would still be
    // allowed by the system, so the program has to look at the file's own permission before it
    // replaces it.
    ASSERT_EQ(chmod("plays.sit", 0444), 0);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"move", "plays.sit", "7", "1", "3", "2500", "1500"}, {"compact", "plays.sit"}}) {
        const Outcome run = book(arguments);
        EXPECT_EQ(run.status, 2) << arguments[0];
        EXPECT_NE(run.err.find("plays.sit\": it is write-protected"), std::string::npos) << run.err;
        // The first line break is also the last character, so the message is a single line. The
        // search above has already shown that the text is not empty.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
    EXPECT_EQ(fileBytes("plays.sit"), before);
    EXPECT_FALSE(std::filesystem::exists("plays.bak"));
    // Neither a backup nor a work file may be left behind by the two refused commands.
    EXPECT_FALSE(std::filesystem::exists("plays.tmp"));
}

TEST_F(VelkaroBook, DoubleDashEndsTheOptionsAndOnlyFilesAreRead)
{
    // The name starts with a dash, so it can be told from an option only after "--"; the same
    // command without "--" is refused further down.
    writeLines("-dash.sit", {"Dash", "-1:0:1|1| 0| 0|One| 5| 0|", "-1:0:2|2147483647| 0| 0|Damaged| 5| 0|",
                             "-1:0:3|1234567890123456768| 0| 0|Beyond| 5| 0|"});
    const Outcome list = book({"list", "--json", "--", "-dash.sit"});
    EXPECT_EQ(list.status, 0) << list.err;
    // Step counts as the window's step list takes them.
    std::vector<std::string> steps;
    // The key with its quotes, colon and space is 9 characters long, and the value runs from there
    // to the next comma.
    for (size_t at = list.out.find("\"steps\": "); at != std::string::npos; at = list.out.find("\"steps\": ", at + 1))
        steps.push_back(list.out.substr(at + 9, list.out.find(',', at) - at - 9));
    // The largest 32-bit count comes out as 32767, and the count far beyond 32 bits comes out as
    // 1.
    EXPECT_EQ(steps, (std::vector<std::string>{"1", "32767", "1"})) << list.out;
    EXPECT_EQ(book({"list", "-dash.sit"}).status, 2);

    // Opening a pipe for reading normally waits until somebody opens it for writing, which nobody
    // does here. The kind of file must be known before such an open, and the time limit below
    // catches a command that waits.
    ASSERT_EQ(mkfifo("pipe.sit", 0666), 0);
    std::filesystem::create_directory("folder.sit");
    for (const char* other : {"pipe.sit", "folder.sit"}) {
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"list", other}, {"move", other, "1", "1", "1", "0", "0"}, {"compact", other}}) {
            const auto start = std::chrono::steady_clock::now();
            const Outcome run = book(arguments);
            EXPECT_EQ(run.status, 2) << other;
            EXPECT_NE(run.err.find("is not a file but a folder, device or pipe"), std::string::npos) << run.err;
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << other;
        }
    }
}

TEST_F(VelkaroBook, CompactRegroupsAsSwitchingPlaybooksDoes)
{
    writeLines("plays.sit", twoPlays());
    std::filesystem::create_directory("book");
    writeLines("book/plays.sit", twoPlays());
    start();
    // Closing the playbook is what regroups it in the window, so this leaves the file the
    // program's result is compared with.
    closePlaybookFile(w);

    const Outcome run = book({"compact", "book/plays.sit"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Regrouped the 2 plays of book/plays.sit in play-list order; the previous file is book/plays.bak\n");
    EXPECT_EQ(fileBytes("book/plays.sit"), fileBytes("plays.sit"));
    EXPECT_EQ(readLines("book/plays.sit")[5], header(2, 1, "Flex", 3, 2));

    // One play is left alone, as the window leaves it.
    writeLines("one.sit", {"T", "0:0:1|1|0|A|x|", "-1:0:1|1| 1| 0|A| 5| 0|"});
    const Outcome single = book({"compact", "one.sit"});
    EXPECT_EQ(single.status, 0);
    EXPECT_EQ(single.out, "one.sit has 1 play: nothing to regroup\n");
    EXPECT_EQ(readLines("one.sit")[1], "0:0:1|1|0|A|x|");
    EXPECT_FALSE(std::filesystem::exists("one.bak"));
}

TEST_F(VelkaroBook, CheckFindsTheLinesReadersSkipOrThatWouldBreak)
{
    // Written raw, as an older writer did: the builder now cleans a "|" in the notes.
    std::string longNotes = step(2, 0, "Flex", "a @ in the notes", 0, {1, 1});
    // The "@" only holds the place while the line is built. Turning it into a "|" afterwards
    // splits the notes in two and makes 70 fields out of 69.
    longNotes.replace(longNotes.find('@'), 1, "|");
    writeLines("plays.sit", {
                                "Title",                                          // 1
                                header(7, 4, "Box"),                              // 2: steps 2 and 4 missing
                                step(7, 0, "Box", "ok", 0, {1, 1}),               // 3
                                "|",                                              // 4: the separator line
                                "",                                               // 5
                                "a stray line",                                   // 6
                                step(9, 0, "Nine", "no header", 0, {1, 1}),       // 7
                                "2:0:07|3|0|Box|leading zero|",                   // 8
                                header(2, 1, "Flex"),                             // 9
                                longNotes,                                        // 10
                                "-1:0:7|1| 0| 0|Box again| 5| 0|",                // 11
                                "-1:0:4|1| 0",                                    // 12
                                "2:0:7|3|0|Box|cut off by a line break",          // 13
                                "-1|1| 0| 0|Follows 4|",                          // 14
                                "x:0:7|1|",                                       // 15
                            });
    const Outcome run = book({"check", "plays.sit"});
    // Status 1 says that something was found, apart from the 2 used for errors; a playbook without
    // findings gives 0.
    EXPECT_EQ(run.status, 1) << run.err;
    // Lines are reported as they are read; what a header further down could change
    // (lines of a play not listed yet, steps missing below a count) follows at the end.
    EXPECT_EQ(run.out,
              "plays.sit:5: empty line, skipped by every reader\n"
              "plays.sit:6: line skipped by every reader: \"a stray line\"\n"
              "plays.sit:10: step line with 70 fields, not 69: a \"|\" or a line break in its notes?\n"
              "plays.sit:11: second header -1:0:7 (the first is on line 2): the step save replaces only the first, and "
              "the compaction drops this one with every later line of the play\n"
              "plays.sit:12: play header with 2 separators, fewer than 5: the play list takes the rest of the line as "
              "the name, \" 0\"\n"
              "plays.sit:13: step line with 5 fields, not 69: a \"|\" or a line break in its notes?\n"
              "plays.sit:14: play header \"-1\" is listed as play 4, whose loads look for the header key -1:0:4\n"
              "plays.sit:15: line of play 7 that no step load reads: its key is \"x:0:7\"\n"
              "plays.sit:2: play 7 \"Box\" counts 4 steps; no step line for step 2, 4\n"
              "plays.sit:7: step line of play 9, which has no play header\n"
              "plays.sit:8: line skipped by every reader: \"2:0:07|3|0|Box|leading zero|\"\n"
              "plays.sit:12: play 4 \" 0\" counts 1 step; no step line for step 1\n");

    // The steps here stand before their header and between the lines of another play. Such an
    // order is allowed, so nothing may be printed.
    writeLines("clean.sit", twoPlays());
    const Outcome clean = book({"check", "clean.sit"});
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.out, "");
}

TEST_F(VelkaroBook, CheckFollowsManyPlaysAndStepsFarOutOfOrder)
{
    std::vector<std::string> lines = {"Title"};
    // Play 7 counts 100 steps, written last to first with step 51 left out: steps far
    // ahead of the first and steps a few places ahead are kept apart.
    lines.push_back(header(7, 100, "Long"));
    // Index 50 is step 51, the one left out. As the steps come from the top down, each of them
    // waits for lower ones until the gap is all that remains.
    for (long s = 99; s >= 0; --s)
        if (s != 50)
            lines.push_back(step(7, s, "Long", "", 0, {1, 1}));
    // Play 5 has no header; play 2^32 + 5, alike in its low bits, has one.
    const long alike = (1L << 32) + 5;
    lines.push_back(step(5, 0, "None", "", 0, {1, 1}));
    const long noHeader = static_cast<long>(lines.size());
    lines.push_back(header(alike, 1, "Alike"));
    lines.push_back(step(alike, 0, "Alike", "", 0, {1, 1}));
    // Play 14 comes before its header, one of its lines cut after 10 fields.
    lines.push_back(step(14, 0, "Early", "", 0, {1, 1}));
    // The first 40 characters end inside the sixth coordinate: five fields up to the empty notes,
    // then 1530, 2580, 1800, 2940 and "16" make 10. The line still counts as step 2, so play 14 is
    // not reported as missing one.
    lines.push_back(step(14, 1, "Early", "", 0, {1, 1}).substr(0, 40));
    const long earlyCut = static_cast<long>(lines.size());
    lines.push_back(step(14, 2, "Early", "", 0, {1, 1}));
    lines.push_back(header(14, 3, "Early"));
    // Enough plays after them that the index grows many times over; play 2999 misses step 2.
    long play2999 = 0;
    for (long play = 100; play < 3100; ++play) {
        if (play == 2999)
            play2999 = static_cast<long>(lines.size()) + 1;
        // The number for play 2999 was taken just before this push, hence the 1 added there, while
        // the numbers above were taken after theirs.
        lines.push_back(header(play, 2, "P"));
        lines.push_back(step(play, 0, "P", "", 0, {1, 1}));
        if (play != 2999)
            lines.push_back(step(play, 1, "P", "", 0, {1, 1}));
    }
    // A step line of play 7 in the end, far from its header.
    lines.push_back(step(7, 100, "Long", "", 0, {1, 1}));
    // The last line pushed is step 101 of a play that counts 100. It must neither be reported nor
    // disturb the gap found at step 51.
    writeLines("plays.sit", lines);

    const Outcome run = book({"check", "plays.sit"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "plays.sit:2: play 7 \"Long\" counts 100 steps; no step line for step 51\n"
                       "plays.sit:" + std::to_string(noHeader) + ": step line of play 5, which has no play header\n"
                       "plays.sit:" + std::to_string(earlyCut) +
                           ": step line with 10 fields, not 69: a \"|\" or a line break in its notes?\n"
                           "plays.sit:" + std::to_string(play2999) +
                           ": play 2999 \"P\" counts 2 steps; no step line for step 2\n");
}

TEST_F(VelkaroBook, ErrorsExitWithStatusTwoOnOneLineAndWriteNothing)
{
    writeLines("plays.sit", twoPlays());
    // Several cases lie just outside a range: tokens run from 0 to 20, so 21 is refused, and play
    // 7 has steps 1 to 3, so 0 and 4 are. Others pair a valid option with a command that does not
    // take it, or leave out an argument the command needs.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"bogus", "plays.sit"},
        {"list", "missing.sit"},
        {"list", "plays.sit", "--scale", "2"},
        {"list", "plays.sit", "--colour"},
        {"show", "plays.sit", "99", "1"},
        {"show", "plays.sit", "7", "0"},
        {"show", "plays.sit", "7", "1", "--scale", "0"},
        {"show", "plays.sit", "7", "1", "--scale", "x"},
        {"show", "plays.sit", "7"},
        {"move", "plays.sit", "7", "1", "21", "0", "0"},
        {"move", "plays.sit", "7", "4", "1", "0", "0"},
        {"move", "plays.sit", "7", "1", "1", "1.5", "0"},
        {"move", "plays.sit", "7", "1", "1", "1000000001", "0"},  // beyond what edit takes back
        {"compact", "plays.txt"},
        {"render", "plays.sit", "7", "1"},
        {"render", "plays.sit", "7", "1", "-o", "out.gif"},
        {"render", "plays.sit", "7", "1", "-o", "out.png", "--paths", "3-2"},
        {"render", "plays.sit", "7", "1", "-o", "out.png", "--paths", "1-4"},
        {"render", "plays.sit", "8", "1", "-o", "out.png"},
        {"render", "plays.sit", "7", "1", "-o", "no/such/folder/out.png"},
        {"print", "plays.sit", "-o", "book.png"},
        {"print", "missing.sit", "-o", "book.pdf"},
    };
    // Taken once the playbook exists and before the first run, so any output, backup or work file
    // left by one of the cases shows as an extra name.
    const auto before = folderListing();
    const std::string bytes = fileBytes("plays.sit");
    for (const auto& arguments : cases) {
        std::string shown;
        for (const auto& a : arguments)
            shown += a + " ";
        // The trace names the arguments, as every case runs through the same checks.
        SCOPED_TRACE(shown);
        const Outcome run = book(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        ASSERT_TRUE(run.err.starts_with("velkaro-book: ")) << run.err;
        // This would hold for an empty text too, since the failed search and size() - 1 would both
        // be the largest size_t. The ASSERT on the prefix rules that out.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
    EXPECT_EQ(folderListing(), before);
    EXPECT_EQ(fileBytes("plays.sit"), bytes);
}

// Width and height of a PNG from its header.
std::pair<unsigned, unsigned> pngSize(const std::string& bytes)
{
    // PNG stores numbers with the highest byte first. The cast to unsigned char matters where char
    // is signed: 1000 is 00 00 03 E8, and a negative E8 would fill the upper bytes with ones.
    auto big = [&](size_t at) {
        return (unsigned(static_cast<unsigned char>(bytes[at])) << 24) |
               (unsigned(static_cast<unsigned char>(bytes[at + 1])) << 16) |
               (unsigned(static_cast<unsigned char>(bytes[at + 2])) << 8) | unsigned(static_cast<unsigned char>(bytes[at + 3]));
    };
    // The signature takes 8 bytes and the length and type of the first chunk 8 more, so the width
    // is at 16 and the height at 20. Too short a file gives 0, 0, which fails the comparisons
    // instead of reading past the end.
    return bytes.size() > 24 ? std::pair{big(16), big(20)} : std::pair{0u, 0u};
}

TEST_F(VelkaroBook, RenderWritesTheCourtAsPngSvgOrPdf)
{
    writeLines("plays.sit", twoPlays());
    ASSERT_EQ(book({"render", "plays.sit", "7", "3", "-o", "court.png"}).status, 0);
    const Outcome paths = book({"render", "plays.sit", "7", "3", "-o", "paths.png", "--paths", "1-3"});
    ASSERT_EQ(paths.status, 0) << paths.err;
    // The court 825 pixels high, its caption under it.
    const auto [width, height] = pngSize(fileBytes("paths.png"));
    EXPECT_EQ(width, 1000u);
    // The exact height depends on the caption, so the test asks only for more than 60 pixels
    // beyond the court and then checks that the printed size agrees with the file.
    EXPECT_GT(height, 825u + 60);
    EXPECT_EQ(paths.out, "Wrote paths.png (1000 x " + std::to_string(height) + ")\n");
    // Both pictures show the same step, so the paths must be what makes them differ.
    EXPECT_NE(fileBytes("paths.png"), fileBytes("court.png"));

    const Outcome small = book({"render", "plays.sit", "7", "1", "-o", "small.png", "--width", "423", "--no-caption"});
    // Without a caption the height is the court's alone: 423 * 825 / 1000 is 348.975, rounded to
    // 349.
    EXPECT_EQ(small.out, "Wrote small.png (423 x 349)\n");
    EXPECT_EQ(pngSize(fileBytes("small.png")), std::make_pair(423u, 349u));
    ASSERT_EQ(book({"render", "plays.sit", "2", "1", "-o", "court.svg", "--uniform-numbers"}).status, 0);
    EXPECT_NE(fileBytes("court.svg").find("<svg"), std::string::npos);
    ASSERT_EQ(book({"render", "plays.sit", "2", "1", "-o", "court.pdf"}).status, 0);
    EXPECT_TRUE(fileBytes("court.pdf").starts_with("%PDF-"));
}

// Pages of a PDF: its page objects.
int pdfPages(const std::string& bytes)
{
    int pages = 0;
    // The search text is also the start of "/Type /Pages", the node that groups pages, so one more
    // character is compared and such a hit adds 0. This works only while the page objects stand
    // uncompressed in the file.
    for (size_t at = bytes.find("/Type /Page"); at != std::string::npos; at = bytes.find("/Type /Page", at + 1))
        pages += bytes.compare(at, 12, "/Type /Pages") != 0;
    return pages;
}

TEST_F(VelkaroBook, PrintPutsEachPlayOnPagesOfSixSteps)
{
    std::vector<std::string> lines = twoPlays();
    // Seven steps are the fewest that need a second page when a page takes six.
    lines.push_back(header(4, 7, "Seven"));
    for (long s = 0; s < 7; ++s)
        lines.push_back(step(4, s, "Seven", "step " + std::to_string(s + 1), 10 * s, {3570, 2760}));
    writeLines("plays.sit", lines);
    const Outcome run = book({"print", "plays.sit", "-o", "book.pdf"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The title page; play 7 (3 steps) and play 2 (1 step) on one page each, play 4 on two.
    EXPECT_EQ(run.out, "Wrote book.pdf: 3 plays on 5 pages\n");
    EXPECT_EQ(pdfPages(fileBytes("book.pdf")), 5);
}

} // namespace

} // namespace velkaro::testing
