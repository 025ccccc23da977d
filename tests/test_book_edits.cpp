// The authoring commands of velkaro-book, run as the real program: each writes what the
// storage function writes, says what it did, and writes nothing when it cannot.

#include "book_runner.h"
#include "model/tokens.h"
#include "platform/file_system.h"
#include "storage/playbook_edits.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace velkaro::testing {

namespace {

void writeTwoPlays(const std::string& path)
{
    writeLines(path, TwoPlays);
}

TEST(BookEdits, EachVerbWritesWhatTheCommandWrites)
{
    NewPlaySettings startPlaces;
    startPlaces.name = "Zone";
    for (std::size_t i = 0; i < TokenDesigns.size(); ++i) {
        startPlaces.x[i] = static_cast<long>(TokenDesigns[i].left);
        startPlaces.y[i] = static_cast<long>(TokenDesigns[i].top);
    }
    const struct {
        std::vector<std::string> arguments;  // after the verb and FILE
        std::string verb, printed;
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
        writeTwoPlays("same.sit");
        std::vector<std::string> arguments{c.verb, "plays.sit"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const Outcome run = book(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, c.printed);
        c.same("same");
        EXPECT_EQ(fileBytes("plays.sit"), fileBytes("same.sit"));
        EXPECT_TRUE(fileExists("plays.bak"));
    }
}

TEST(BookEdits, WhatCannotBeDoneIsOneLineAndNothingWritten)
{
    const struct {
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
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments.back());
        TempFolder folder;
        writeTwoPlays("plays.sit");
        const std::string before = fileBytes("plays.sit");
        const Outcome run = book(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        if (c.error.empty()) {
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        } else {
            EXPECT_EQ(run.err, c.error);
        }
        EXPECT_EQ(fileBytes("plays.sit"), before);
        EXPECT_FALSE(fileExists("plays.bak"));
        EXPECT_FALSE(fileExists("missing.sit"));
    }
}

} // namespace

} // namespace velkaro::testing
