// The authoring commands of velkaro-book, run as the real program: each writes what the
// storage function writes, says what it did, and writes nothing when it cannot.

#include "app/startup.h"
#include "book_runner.h"
#include "editing/command_buttons.h"
#include "model/tokens.h"
#include "platform/file_system.h"
#include "storage/playbook_edits.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace velkaro::testing {

namespace {

// The path is a parameter because several tests need two equal copies, one for the program and one
// to compare it with.
void writeTwoPlays(const std::string& path)
{
    writeLines(path, TwoPlays);
}

// The program changes one copy of the playbook and the storage function the other, and the two
// files must then be equal. The expected bytes themselves are not spelled out here.
TEST(BookEdits, EachVerbWritesWhatTheCommandWrites)
{
    // The command is given no places, only a name. Its new play therefore has to match one whose
    // tokens all stand at their design places.
    NewPlaySettings startPlaces;
    startPlaces.name = "Zone";
    for (std::size_t i = 0; i < TokenDesigns.size(); ++i) {
        startPlaces.x[i] = static_cast<long>(TokenDesigns[i].left);
        startPlaces.y[i] = static_cast<long>(TokenDesigns[i].top);
    }
    // The command line and the storage functions count differently: delete-step 7 2 matches
    // deleteStep(base, 7, 1), and move-play 3 1 matches movePlay(base, 3, 0). The text also
    // differs. The name in rename arrives and is printed as UTF-8, where the accented letter takes
    // two bytes, and goes into the playbook as the single byte C9.
    const struct {
        std::vector<std::string> arguments;  // after the verb and FILE
        std::string verb, printed;
        // The base is the path without its .sit ending. A function here may hold references to
        // locals of the test, as it is called before the test returns.
        std::function<void(const std::string& base)> same;
    } cases[] = {
        {{"Zone"}, "new-play", "plays.sit: created play 8 \"Zone\" with 1 step\n",
         [&](const std::string& base) { newPlay(base, startPlaces); }},
        {{"7"}, "add-step", "plays.sit: added step 3 to play 7, which now has 3 steps\n",
         [](const std::string& base) { addStep(base, 7); }},
        {{"7", "1"}, "insert-step", "plays.sit: inserted step 2 into play 7, which now has 3 steps\n",
         [](const std::string& base) { insertStepAfter(base, 7, 0); }},
        {{"7", "2"}, "delete-step", "plays.sit: deleted step 2 of play 7, which now has 1 step\n",
         [](const std::string& base) { deleteStep(base, 7, 1); }},
        {{"7", "2", "1"}, "move-step", "plays.sit: moved step 2 of play 7 to step 1; the play has 2 steps\n",
         [](const std::string& base) { moveStep(base, 7, 1, 0); }},
        {{"3", "\xC3\x89lan"}, "rename", "plays.sit: renamed play 3 \"\xC3\x89lan\"; it has 1 step\n",
         [](const std::string& base) { renamePlay(base, 3, "\xC9lan"); }},
        {{"7"}, "duplicate-play", "plays.sit: copied play 7 as play 8 with 2 steps\n",
         [](const std::string& base) { duplicatePlay(base, 7); }},
        {{"7", "Box again"}, "duplicate-play", "plays.sit: copied play 7 as play 8 with 2 steps\n",
         [](const std::string& base) { duplicatePlay(base, 7, "Box again"); }},
        {{"7"}, "delete-play", "plays.sit: deleted play 7\n", [](const std::string& base) { deletePlay(base, 7); }},
        {{"7"}, "mirror", "plays.sit: mirrored play 7 left to right in its 2 steps\n",
         [](const std::string& base) { mirrorPlay(base, 7); }},
        {{"3", "1"}, "move-play", "plays.sit: play 3 is now number 1 in the play list\n",
         [](const std::string& base) { movePlay(base, 3, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verb);
        TempFolder folder;
        writeTwoPlays("plays.sit");
        // The twin starts from the same lines, so any difference at the end comes from the
        // command.
        writeTwoPlays("same.sit");
        std::vector<std::string> arguments{c.verb, "plays.sit"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const Outcome run = book(arguments);
        EXPECT_EQ(run.status, 0);
        // Success has to leave standard error empty, so that a script can take output there as a
        // sign of trouble.
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, c.printed);
        c.same("same");
        EXPECT_EQ(fileBytes("plays.sit"), fileBytes("same.sit"));
        // The backup is looked for beside plays.sit, since only the program's own run may account
        // for it there.
        EXPECT_TRUE(fileExists("plays.bak"));
    }
}

// Each refusal has to end with status 2, print nothing on standard output and leave the folder as
// it was. The rows cover plays, steps and places that do not exist, wrong numbers of arguments, an
// option that does not apply and a wrong file name.
TEST(BookEdits, WhatCannotBeDoneIsOneLineAndNothingWritten)
{
    const struct {
        // The counts in the messages leave out the verb, so rename with a file and a play reports
        // 2 given.
        std::vector<std::string> arguments;
        std::string error;  // standard error; empty: any one line
    } cases[] = {
        {{"add-step", "plays.sit", "4"}, "velkaro-book: Play 4 is not in the playbook\n"},
        {{"delete-step", "plays.sit", "3", "1"}, "velkaro-book: A play keeps at least one step\n"},
        {{"move-step", "plays.sit", "7", "1", "5"}, "velkaro-book: Play 7 has no step 5\n"},
        {{"insert-step", "plays.sit", "7", "0"}, "velkaro-book: STEP must be from 1 to 32767, not 0\n"},
        {{"move-play", "plays.sit", "7", "3"}, "velkaro-book: The play list has no place 3\n"},
        {{"rename", "plays.sit", "7"}, "velkaro-book: rename takes FILE PLAY NAME, 2 given\n"},
        {{"duplicate-play", "plays.sit", "7", "A", "B"}, "velkaro-book: duplicate-play takes FILE PLAY [NAME], 4 given\n"},
        {{"mirror", "plays.sit", "7", "--json"}, "velkaro-book: option --json does not apply to mirror\n"},
        {{"mirror", "plays.txt", "7"}, "velkaro-book: plays.txt is not a playbook: its name must end in .sit\n"},
        {{"new-play", "missing.sit", "X"}, ""},
    };
    for (const auto& c : cases) {
        // The last argument is part of the trace because some verbs appear in more than one row.
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments.back());
        TempFolder folder;
        writeTwoPlays("plays.sit");
        const std::string before = fileBytes("plays.sit");
        const Outcome run = book(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        if (c.error.empty()) {
            // Only the number of lines is checked for the missing playbook, not its wording.
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        } else {
            EXPECT_EQ(run.err, c.error);
        }
        EXPECT_EQ(fileBytes("plays.sit"), before);
        // A backup here would mean that the command had already begun to write before it refused.
        EXPECT_FALSE(fileExists("plays.bak"));
        // new-play must not create a playbook that is not there.
        EXPECT_FALSE(fileExists("missing.sit"));
    }
}

// The same change is made twice, once by hand in a window and once by the program from JSON, and
// both files must come out equal. The second round repeats this with Auto Update, which also
// writes to the later steps.
TEST(BookEdits, EditSavesWhatTheWindowSavesForTheSameChange)
{
    for (const bool autoUpdate : {false, true}) {
        SCOPED_TRACE(autoUpdate ? "Auto Update" : "one step");
        TempFolder folder;
        // The program's copy goes into a subfolder, so both playbooks can have the same name
        // without sharing a file or a backup.
        std::filesystem::create_directory("book");
        writeTwoPlays("plays.sit");
        writeTwoPlays("book/plays.sit");

        // The window: step 1 of Box Set chosen, settings changed, the ball dragged.
        HeadlessPlatform platform;
        RecordingCanvas canvas;
        WiredWindow window(platform, canvas);
        startUp(window);
        // The play is chosen before the step, since the step index counts within that play's list.
        window.playBox.setListIndex(0);
        window.stepList.setListIndex(0);
        // The scale turns file units into window units. It is kept here because the drop below and
        // the program's --scale option both need it.
        const double scale = window.model.scaleX;
        window.showDefenseBox.setValue(0);
        window.conesBox.setListIndex(2);
        window.notesBox.setText("Ball \xE9 left");
        window.combineBox.setValue(Checked);
        // The style is set directly in the model, so this change does not come from a click on the
        // token.
        window.model.details[4].style = "1";
        Image& ball = window.tokens[0];
        ball.mouseDown({mouse::left, 0, 10, 10});
        // The drop point is the middle of the ball, so half its width and height are added. Its
        // left and top edges then come to rest at 2500 and 1500 in file units, the place the JSON
        // below asks for.
        window.courtPanel.dragDrop({&ball, 2500 * scale + ball.Width / 2, 1500 * scale + ball.Height / 2});
        // The setting has to be in place before the save, which is when the later steps are
        // written.
        window.autoUpdateBox.setValue(autoUpdate ? 1 : 0);
        commandButtonClicked(window, Command::SaveStep);
        // If the window had not saved, the two files would differ for a reason that has nothing to
        // do with the program.
        ASSERT_EQ(window.editSaveButton.Caption, "EDIT");

        // Each entry repeats one of the changes made in the window, and null stands for a value
        // that is left as it is. The escaped letter in the notes has to become the byte E9 that
        // was typed into the notes box.
        writeBytes("change.json", R"({"showDefense": false, "cones": 2, "notes": "Ball \u00e9 left",
            "combineWithNextStep": true, "players": null,
            "styles": [null, null, null, null, "1", null, null, null, null, null, null, null, null, null, null, null,
                       null, null, null, null, null],
            "positions": [[2500, 1500], null, null, null, null, null, null, null, null, null, null, null, null, null,
                          null, null, null, null, null, null, null]})");
        // Seventeen significant digits are enough to read a double back exactly, so the program
        // works with the very same scale. A shortened value could round a place to another whole
        // unit. The longest such text has 24 characters and fits the buffer.
        char scaleText[32];
        std::snprintf(scaleText, sizeof scaleText, "%.17g", scale);
        std::vector<std::string> arguments{"edit", "book/plays.sit", "7", "1", "--json-in", "change.json", "--scale", scaleText};
        // The flag follows the value the window's box was given, so both sides run in the same
        // mode.
        if (autoUpdate)
            arguments.push_back("--auto-update");
        const Outcome run = book(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, std::string("book/plays.sit: saved step 1 of play 7") +
                               (autoUpdate ? ", moved tokens carried into the later steps where they stood at their old places" : "") +
                               "\n");
        // This compares the whole playbooks, so a difference in any other play or step shows up
        // too.
        EXPECT_EQ(fileBytes("book/plays.sit"), fileBytes("plays.sit"));
    }
}

TEST(BookEdits, EditRenamesThePlayAndRefusesWhatItCannotSet)
{
    TempFolder folder;
    writeTwoPlays("plays.sit");
    // The input also has play and messages in it, and the edit has to accept both although it only
    // changes the name.
    writeBytes("name.json", R"({"name": "Box \u00e9", "play": 7, "messages": []})");
    const std::string original = fileBytes("plays.sit");
    // A step the play does not have: the name is not written either.
    const Outcome noStep = book({"edit", "plays.sit", "7", "99", "--json-in", "name.json"});
    EXPECT_EQ(noStep.status, 2);
    EXPECT_EQ(fileBytes("plays.sit"), original);
    EXPECT_FALSE(fileExists("plays.bak"));
    // The edit names step 2, but the play's name stands in each of its lines, so the header and
    // step 1 have to change with it.
    const Outcome renamed = book({"edit", "plays.sit", "7", "2", "--json-in", "name.json"});
    ASSERT_EQ(renamed.status, 0) << renamed.err;
    std::vector<std::string> playLines;
    for (const std::string& line : readLines("plays.sit")) {
        // Lines are picked by the play number in their key and not by name, so one that kept the
        // old name is still found and fails the check.
        if (belongsToPlay(lineKey(line), 7))
            playLines.push_back(line);
    }
    ASSERT_EQ(playLines.size(), 3u);  // the header and two steps
    for (const std::string& line : playLines)
        EXPECT_NE(line.find("|Box \xE9|"), std::string::npos) << line;
    // One rewrite: the backup is the playbook before the edit, not a renamed in-between.
    EXPECT_EQ(fileBytes("plays.bak"), original);
    // The refusals are measured against the renamed playbook, not the original one.
    const std::string before = fileBytes("plays.sit");
    // Several rows sit just past a limit: 11 cones where 10 is the most, notes of 32768 characters
    // against 32767, and 1048576 spaces plus two braces, which makes 1048578 bytes against
    // 1048576. A fraction is refused rather than rounded, and a list of styles has to have all 21
    // entries.
    const std::pair<std::string, std::string> refused[] = {
        {"[1, 2]", "velkaro-book: the JSON input must be an object\n"},
        {"{\"cones\": 11}", "velkaro-book: the JSON field cones must be a whole number from 0 to 10\n"},
        {"{\"cones\": 1.5}", "velkaro-book: the JSON field cones must be a whole number from 0 to 10\n"},
        {"{\"positions\": [[2500.5, 1500], null, null, null, null, null, null, null, null, null, null, null, null, "
         "null, null, null, null, null, null, null, null]}",
         "velkaro-book: the JSON field positions must be a whole number from -1000000000 to 1000000000\n"},
        {"{\"styles\": [\"1\"]}", "velkaro-book: the JSON field styles must be a list of 21 entries or null\n"},
        {"{\"tokens\": 1}", "velkaro-book: the JSON field tokens is not one edit can set\n"},
        {"{\"notes\": \"" + std::string(32768, 'a') + "\"}",
         "velkaro-book: the JSON field notes must be at most 32767 characters long\n"},
        {std::string(1 << 20, ' ') + "{}", "velkaro-book: the JSON input is larger than 1048576 bytes\n"},
    };
    for (const auto& [json, error] : refused) {
        writeBytes("bad.json", json);
        const Outcome run = book({"edit", "plays.sit", "7", "1", "--json-in", "bad.json"});
        // Only the first 80 characters go into the failure message, because one of the inputs is
        // more than a megabyte long.
        EXPECT_EQ(run.status, 2) << json.substr(0, 80);
        EXPECT_EQ(run.err, error);
        EXPECT_EQ(fileBytes("plays.sit"), before) << json.substr(0, 80);
    }

    // A NUL byte is a separator like a line break: it would make the file no playbook.
    writeBytes("nul.json", R"({"notes": "give\u0000go"})");
    // The edit is accepted and the NUL becomes a space, so the notes are stored as "give go".
    ASSERT_EQ(book({"edit", "plays.sit", "7", "1", "--json-in", "nul.json"}).status, 0);
    EXPECT_EQ(fileBytes("plays.sit").find('\0'), std::string::npos);
    EXPECT_NE(fileBytes("plays.sit").find("|give go|"), std::string::npos);
}

// The arguments after the file are read in pairs, here step 1 of play 7 and then step 1 of play 3.
// The result is one JSON list in that order.
TEST(BookEdits, ShowOfSeveralStepsLoadsThemInOneWindow)
{
    TempFolder folder;
    // Horns' step holds the ball only: the other tokens stay where the step before left them.
    writeLines("plays.sit", {"T", "-1:0:7|1| 1| 0|Box| 5| 0|", "0:0:7|1|0|Box|Start|1530|2580|1111|2222|",
                             "-1:0:3|1| 1| 0|Horns| 5| 0|", "0:0:3|1|0|Horns|Entry|1000|1000|"});
    const Outcome both = book({"show", "plays.sit", "7", "1", "3", "1", "--json"});
    ASSERT_EQ(both.status, 0) << both.err;
    EXPECT_TRUE(both.out.starts_with("[\n  {\n    \"play\": 7,")) << both.out;
    EXPECT_NE(both.out.find("\"notes\": \"Entry\""), std::string::npos);
    // Token 1 is placed at 1111, 2222 by the first step only. Finding that place twice, once for
    // each step shown, proves that the second step was loaded into the same window and not into a
    // fresh one.
    std::size_t carried = 0;
    // The search goes on one character after each hit, so the same hit is not counted again.
    for (std::size_t at = both.out.find("[1111, 2222]"); at != std::string::npos; at = both.out.find("[1111, 2222]", at + 1))
        ++carried;
    EXPECT_EQ(carried, 2u) << both.out;
    // The second play has no step to go with it, so the call is refused as a whole and the
    // complete first pair does not rescue it.
    const Outcome odd = book({"show", "plays.sit", "7", "1", "3"});
    EXPECT_EQ(odd.status, 2);
    EXPECT_EQ(odd.err, "velkaro-book: show takes FILE and then PLAY STEP pairs\n");
}

} // namespace

} // namespace velkaro::testing
