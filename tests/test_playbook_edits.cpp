/*
 * Runs the playbook edit commands on small .sit files in scratch folders and checks the bytes they
 * leave, the values they report and the edits they return. Fixture lines come from the storage
 * code's own line builders, and readBook reads a file back through its loader, so plays can be
 * compared as values before and after a command. An edit fits the exact bytes it was made on:
 * inverted, it turns the new bytes back into the old ones, and as returned it repeats the change
 * on the old ones. That is why undo comes before redo in these tests. Two fixtures, one tidy and
 * one mixed, hold the same plays 3, 5 and 9.
 */
#include "storage/playbook_edits.h"

#include "file_test_support.h"
#include "model/tokens.h"
#include "platform/file_system.h"
#include "storage/play_index.h"
#include "storage/play_list.h"
#include "storage/step_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace velkaro {
namespace {

using testing::ScratchFolder;
using testing::fileBytes;
using testing::writeBytes;

// Step s of play p has token 1 at x = 1000 + 100 p + s and the notes "P<p>S<s>".
std::string header(long play, long steps, const std::string& name)
{
    HeaderData data;
    data.playNumber = play;
    data.stepCount = steps;
    data.showDefense = 1;
    data.name = name;
    data.styles.fill("0");
    return buildHeaderLine(data);
}

// The commands rewrite keys and step numbers, so those cannot tell which step a line once was. The
// notes and token 1 can: the line that started as step 1 of play 3 keeps "P3S1" and x = 1301
// wherever it is moved.
std::string step(long play, long index, const std::string& name)
{
    StepLineData data;
    data.stepIndex = index;
    data.playNumber = play;
    // The caption counts from 1 while the key counts from 0, so step 0 of play 5 begins
    // "0:0:5|1|". A renumbered step has to change in both places.
    data.stepCaption = trimmedNumber(index + 1);
    data.name = name;
    data.notes = "P" + trimmedNumber(play) + "S" + trimmedNumber(index);
    for (int i = 0; i < fileTokenCount; ++i) {
        // Tokens that are not set below stay at their design place. The mirror test relies on
        // this: token 11 waits at x = 90 and token 19 at x = 6210.
        data.x[i] = static_cast<long>(TokenDesigns[static_cast<std::size_t>(i)].left);
        data.y[i] = static_cast<long>(TokenDesigns[static_cast<std::size_t>(i)].top);
    }
    data.x[1] = 1000 + 100 * play + index;
    data.x[12] = 2000 + index;  // a cone moved onto the court
    data.styles.fill("0");
    data.styles[2] = "1";
    // Alternates 0 and 1 with the index, so neighbouring steps also differ in the last field of
    // their lines.
    data.combine = index % 2;
    return buildStepLine(data);
}

// Plays 3 (2 steps), 5 and 9 (3 steps each), grouped, CR LF.
const std::string grouped = "Title\r\n" + header(3, 2, "Alpha") + "\r\n" + step(3, 0, "Alpha") + "\r\n" +
                            step(3, 1, "Alpha") + "\r\n" + header(5, 3, "Bravo") + "\r\n" + step(5, 0, "Bravo") +
                            "\r\n" + step(5, 1, "Bravo") + "\r\n" + step(5, 2, "Bravo") + "\r\n" + header(9, 3, "Charlie") +
                            "\r\n" + step(9, 0, "Charlie") + "\r\n" + step(9, 1, "Charlie") + "\r\n" +
                            step(9, 2, "Charlie") + "\r\n";

// The same plays as a coach's saves leave them: headers after steps, plays mixed, steps
// out of order, a stray line, three kinds of line end and no end on the last line.
const std::string interleaved = "Title\n" + step(5, 0, "Bravo") + "\r\n" + header(3, 2, "Alpha") + "\r\n" +
                                header(5, 3, "Bravo") + "\n" + step(3, 1, "Alpha") + "\r" + step(5, 2, "Bravo") +
                                "\r\n" + step(9, 1, "Charlie") + "\r\n" + header(9, 3, "Charlie") + "\r\n" +
                                step(3, 0, "Alpha") + "\n" + "stray line\r\n" + step(9, 0, "Charlie") + "\r\n" +
                                step(5, 1, "Bravo") + "\r\n" + step(9, 2, "Charlie");

// The part of a step that the tests compare. The y coordinates, styles and combine flag are left
// out, so a comparison of views says nothing about them; the byte comparisons cover those.
struct StepView {
    std::string notes;
    double x1 = 0, x12 = 0;  // token 1 and the moved cone
    // Exact comparison of doubles is fine here, because the fixture coordinates and their mirror
    // images are whole numbers.
    bool operator==(const StepView&) const = default;
};

// Equality takes in the order of the steps, so two plays with the same steps in a different order
// are different.
struct PlayView {
    long number = 0;
    std::string name;
    std::vector<StepView> steps;
    bool operator==(const PlayView&) const = default;
};

// GoogleTest prints a value through its stream operator when it has one; without this a failed
// comparison of plays would show raw bytes.
std::ostream& operator<<(std::ostream& out, const PlayView& play)
{
    out << play.number << " " << play.name << ":";
    for (const StepView& s : play.steps)
        out << " [" << s.notes << " " << s.x1 << " " << s.x12 << "]";
    return out;
}

// The plays in list order, each step as the loader reads it.
std::vector<PlayView> readBook(const std::string& path)
{
    std::vector<PlayView> book;
    for (const PlayListEntry& entry : readPlayList(path).entries) {
        PlayView play{entry.number, entry.name, {}};
        // Step index -1 asks for the header lines instead of a step, matching the "-1:0:" that
        // header keys begin with.
        const ParsedHeader settings = parseHeader(readPlayStep(path, entry.number, -1).headers);
        // A header with a missing count, or a count of 0, still gives one pass, so the play is
        // read as having one step.
        const long count = std::max(1L, static_cast<long>(settings.stepCount.value_or(1)));
        for (long s = 0; s < count; ++s) {
            const PlayStepLines lines = readPlayStep(path, entry.number, s);
            if (!lines.step) {
                // The placeholder keeps later steps at their own index and makes the gap visible
                // in a failed comparison, where skipping the step would shift the rest.
                play.steps.push_back({"(missing)", 0, 0});
                continue;
            }
            const ParsedStep parsed = parseStep(*lines.step);
            // The coordinates lie in x, y pairs, so the x of token t is at 2t: 2 for token 1 and
            // 24 for token 12. An absent value becomes -1, which the fixtures do not use for these
            // tokens.
            play.steps.push_back({parsed.notes, parsed.coords[2].value_or(-1), parsed.coords[24].value_or(-1)});
        }
        book.push_back(play);
    }
    return book;
}

// Drops the order of the list, so comparing two maps shows whether the plays themselves changed
// but not whether they changed places. MovePlay's test checks the order separately.
std::map<long, PlayView> byNumber(const std::vector<PlayView>& book)
{
    std::map<long, PlayView> plays;
    for (const PlayView& play : book)
        plays[play.number] = play;
    return plays;
}

// The lines of the file whose key does not end with ":0:" and one of `plays`, with their line ends.
std::vector<std::string> otherLines(const std::string& bytes, const std::vector<long>& plays)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        // Takes the line end into the line: two bytes for CR LF, one for a lone CR or LF, none
        // when the file stops without one. A command that altered another play's line end would
        // therefore be noticed.
        end = end == std::string::npos ? bytes.size() : end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        const std::string line = bytes.substr(start, end - start);
        // The key is taken from the text before the line end, since a line without a separator is
        // its own key and would otherwise carry the CR or LF with it.
        if (std::none_of(plays.begin(), plays.end(), [&](long play) { return belongsToPlay(lineKey(line.substr(0, line.find_first_of("\r\n"))), play); }))
            lines.push_back(line);
        start = end;
    }
    return lines;
}

// What a new step made from an existing one should look like: the same token places, but empty
// notes.
StepView copied(StepView view)
{
    view.notes = "";
    return view;
}

// Reflects the left edge of a token on a court 6345 wide, so the token's width comes off too: 360
// for token 1, 480 for the cone. An x1 of 1301 becomes 6345 - 1301 - 360 = 4684, and reflecting
// that gives 1301 again.
StepView mirrored(StepView view)
{
    view.x1 = 6345 - view.x1 - 360;
    view.x12 = 6345 - view.x12 - 480;
    return view;
}

// Pairs a command with a model of its effect. `run` changes the file, `expect` makes the same
// change to plays read beforehand, and the two results must agree.
struct CommandCase {
    const char* name;
    std::function<EditOutcome(const std::string& base, long play)> run;
    // Changes the plays (by number) as the command should; `outcome` is what it reported.
    std::function<void(std::map<long, PlayView>& plays, long play, const EditOutcome& outcome)> expect;
};

// The commands run on plays of two and three steps, so the entries touch no step index above 1.
// Step indexes count from 0 here.
const CommandCase commands[] = {
    {"add step", [](const std::string& base, long play) { return addStep(base, play); },
     [](auto& plays, long play, const EditOutcome& outcome) {
         auto& steps = plays[play].steps;
         // The new step is a copy of the last one, and the outcome must name it: in play 3, which
         // had two steps, the count becomes 3 and the step 2.
         steps.push_back(copied(steps.back()));
         EXPECT_EQ(outcome.stepCount, static_cast<long>(steps.size()));
         EXPECT_EQ(outcome.step, static_cast<long>(steps.size()) - 1);
     }},
    {"insert step after the first", [](const std::string& base, long play) { return insertStepAfter(base, play, 0); },
     [](auto& plays, long play, const EditOutcome& outcome) {
         auto& steps = plays[play].steps;
         // The copy of step 0 goes in at index 1 and the former step 1 moves to 2.
         steps.insert(steps.begin() + 1, copied(steps[0]));
         EXPECT_EQ(outcome.step, 1);
     }},
    {"delete the first step", [](const std::string& base, long play) { return deleteStep(base, play, 0); },
     [](auto& plays, long play, const EditOutcome& outcome) {
         auto& steps = plays[play].steps;
         steps.erase(steps.begin());
         EXPECT_EQ(outcome.stepCount, static_cast<long>(steps.size()));
     }},
    {"delete the second step", [](const std::string& base, long play) { return deleteStep(base, play, 1); },
     [](auto& plays, long play, const EditOutcome&) {
         auto& steps = plays[play].steps;
         steps.erase(steps.begin() + 1);
     }},
    {"move the first step later", [](const std::string& base, long play) { return moveStep(base, play, 0, 1); },
     [](auto& plays, long play, const EditOutcome& outcome) {
         auto& steps = plays[play].steps;
         std::swap(steps[0], steps[1]);
         EXPECT_EQ(outcome.step, 1);
     }},
    {"move the second step earlier", [](const std::string& base, long play) { return moveStep(base, play, 1, 0); },
     [](auto& plays, long play, const EditOutcome&) {
         auto& steps = plays[play].steps;
         std::swap(steps[0], steps[1]);
     }},
    {"rename", [](const std::string& base, long play) { return renamePlay(base, play, "Horns | 2\r\nfloppy"); },
     [](auto& plays, long play, const EditOutcome&) { plays[play].name = "Horns \xA6 2 floppy"; }},
    {"duplicate", [](const std::string& base, long play) { return duplicatePlay(base, play); },
     [](auto& plays, long play, const EditOutcome& outcome) {
         // The highest number in both fixtures is 9, so the copy gets 10 whichever play is
         // duplicated. Unlike a copied step, a copied play keeps its notes.
         EXPECT_EQ(outcome.playNumber, 10);
         PlayView copy = plays[play];
         copy.number = 10;
         copy.name += " (copy)";
         plays[10] = copy;
     }},
    {"delete play", [](const std::string& base, long play) { return deletePlay(base, play); },
     [](auto& plays, long play, const EditOutcome& outcome) {
         plays.erase(play);
         EXPECT_EQ(outcome.stepCount, 0);
     }},
    {"mirror", [](const std::string& base, long play) { return mirrorPlay(base, play); },
     [](auto& plays, long play, const EditOutcome&) {
         for (StepView& s : plays[play].steps)
             s = mirrored(s);
     }},
};

// Runs ten commands on three plays in two fixtures, 60 cases, each in a fresh folder so that no
// backup or edit carries over from the case before.
TEST(PlaybookEdits, EveryCommandOnFirstMiddleAndLastPlay)
{
    for (const auto& [fixture, bytes] : {std::pair{"grouped", grouped}, std::pair{"interleaved", interleaved}}) {
        for (const CommandCase& command : commands) {
            for (long play : {3L, 5L, 9L}) {
                SCOPED_TRACE(std::string(fixture) + ", " + command.name + ", play " + trimmedNumber(play));
                ScratchFolder folder;
                const std::string base = folder / "plays";
                writeBytes(base + ".sit", bytes);
                // Read before the command runs, because `expect` turns this state into the wanted
                // one.
                std::map<long, PlayView> expected = byNumber(readBook(base + ".sit"));

                const EditOutcome outcome = command.run(base, play);
                // The reported identity has to be that of the file as the command left it, so it
                // is compared before undo writes the file again.
                EXPECT_EQ(outcome.identity, fileIdentity(base + ".sit"));
                command.expect(expected, play, outcome);
                const std::string after = fileBytes(base + ".sit");
                EXPECT_EQ(byNumber(readBook(base + ".sit")), expected);
                // The backup holds the bytes from before the command. It is checked ahead of the
                // undo and redo, which also go through applyEdit on this base path.
                EXPECT_EQ(fileBytes(base + ".bak"), bytes);
                // Every line of the other plays stays as it was, in its order.
                EXPECT_EQ(otherLines(after, {play, 10}), otherLines(bytes, {play}));
                EXPECT_EQ(outcome.edit.sizeAfter(), after.size());

                // Undo must restore the exact bytes, including the mixed line ends and the unended
                // last line of the second fixture.
                applyEdit(base, inverted(outcome.edit));
                EXPECT_EQ(fileBytes(base + ".sit"), bytes) << "undo";
                // Works because the undo has just put back the bytes that this edit starts from;
                // applied to `after` it would not fit.
                applyEdit(base, outcome.edit);
                EXPECT_EQ(fileBytes(base + ".sit"), after) << "redo";
            }
        }
    }
}

// A new play gets one more than the highest play number found in any key, step lines included, and
// its two lines go to the end of the file.
TEST(PlaybookEdits, NewPlayNumbersAfterEveryKeyAndWritesTheSettings)
{
    NewPlaySettings settings;
    settings.name = "Zone | press";
    settings.showDefense = 1;
    settings.players = 4;
    settings.cones = 2;
    // Distinct values per token and per axis, so that a swapped or shifted coordinate changes the
    // expected step line.
    for (int i = 0; i < fileTokenCount; ++i) {
        settings.x[static_cast<std::size_t>(i)] = 100 + i;
        settings.y[static_cast<std::size_t>(i)] = 200 + i;
    }
    // The number is the one the new play should get. In the fourth case the headers stop at 4, but
    // a step key ends in 12, so the answer is 13; in the last the key's "020" counts as 20 and
    // gives 21.
    const struct {
        const char* what;
        std::string before;
        long number;
        std::string prefix;  // what stays before the new lines
    } cases[] = {
        {"an empty playbook", "", 1, "\r\n"},
        {"only a title", "Title\r\n", 1, "Title\r\n"},
        {"a title without a line end", "Title", 1, "Title\r\n"},
        {"a step key above every header", "T\r\n-1:0:4|1|\r\n0:0:4|1|\r\n0:0:12|1|\r\n", 13,
         "T\r\n-1:0:4|1|\r\n0:0:4|1|\r\n0:0:12|1|\r\n"},
        {"interleaved plays, an unended last line", interleaved, 10, interleaved + "\r\n"},
        {"a header the list numbers 20", "T\r\n-1:0:020|1|\r\n", 21, "T\r\n-1:0:020|1|\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const std::string base = folder / "plays";
        writeBytes(base + ".sit", c.before);
        const EditOutcome outcome = newPlay(base, settings);
        EXPECT_EQ(outcome.playNumber, c.number);
        EXPECT_EQ(outcome.stepCount, 1);
        const std::string n = trimmedNumber(c.number);
        // The separator in the name comes out as the byte A6, because a real one would split the
        // name into two fields.
        std::string expectedHeader = "-1:0:" + n + "|1| 1| 0|Zone \xA6 press| 4| 2|";
        for (int i = 0; i < 21; ++i)
            expectedHeader += "0|";
        // The 63 empty fields follow 7 leading fields and 21 styles; with the closing " 0" that
        // makes 92 fields, the count the header layout test expects.
        expectedHeader += std::string(63, '|') + " 0|";
        // The two separators after the name enclose the empty notes of a new step.
        std::string expectedStep = "0:0:" + n + "|1|0|Zone \xA6 press||";
        for (int i = 0; i < 21; ++i)
            expectedStep += trimmedNumber(100 + i) + "|" + trimmedNumber(200 + i) + "|";
        for (int i = 0; i < 21; ++i)
            expectedStep += "0|";
        expectedStep += "0|";
        EXPECT_EQ(fileBytes(base + ".sit"), c.prefix + expectedHeader + "\r\n" + expectedStep + "\r\n");
        const PlayListFile list = readPlayList(base + ".sit");
        // Asserted rather than expected, since back() on an empty list is undefined.
        ASSERT_FALSE(list.entries.empty());
        EXPECT_EQ(list.entries.back().number, c.number);
        EXPECT_EQ(list.entries.back().name, "Zone \xA6 press");

        // Undo also takes away the line end that was added to an empty file or after an unended
        // last line.
        applyEdit(base, inverted(outcome.edit));
        EXPECT_EQ(fileBytes(base + ".sit"), c.before) << "undo";
    }
}

// Builds the expected file by hand from the mixed fixture, so any byte changed beyond the keys,
// step numbers and step count makes the comparison fail.
TEST(PlaybookEdits, RenumberingRewritesOnlyKeysAndStepNumbers)
{
    ScratchFolder folder;
    const std::string base = folder / "plays";
    writeBytes(base + ".sit", interleaved);
    deleteStep(base, 5, 0);
    // Step 3 of play 5 is now step 2: only its key and its step number changed.
    std::string renumbered = step(5, 2, "Bravo");
    // The first 8 characters are the key, the step number and their separators: "2:0:5|3|" becomes
    // "1:0:5|2|".
    renumbered.replace(0, 8, "1:0:5|2|");
    std::string header5 = header(5, 3, "Bravo");
    // The step count stands at index 7, right after "-1:0:5|", and drops from 3 to 2.
    header5.replace(7, 1, "2");
    std::string expected = interleaved;
    // The extra 2 removes the CR LF that ends this line in the fixture.
    expected.erase(expected.find(step(5, 0, "Bravo")), step(5, 0, "Bravo").size() + 2);
    expected.replace(expected.find(step(5, 2, "Bravo")), renumbered.size(), renumbered);
    expected.replace(expected.find(header(5, 3, "Bravo")), header5.size(), header5);
    std::string first = step(5, 1, "Bravo");
    // The search is for the whole original line with its notes "P5S1", so it cannot hit the former
    // step 2, which by now also starts with "1:0:5|2|".
    expected.replace(expected.find(first), 8, "0:0:5|1|");
    EXPECT_EQ(fileBytes(base + ".sit"), expected);
}

// Checks that inserting and moving steps in a tidy file moves whole lines, so that the keys of the
// play still read upwards from the header.
TEST(PlaybookEdits, StepCommandsKeepTheFileInStepOrder)
{
    ScratchFolder folder;
    const std::string base = folder / "plays";
    writeBytes(base + ".sit", grouped);
    // After the insertion the notes run P5S0, P5S1, empty, P5S2; moving index 0 to index 3 then
    // puts P5S0 last.
    insertStepAfter(base, 5, 1);
    moveStep(base, 5, 0, 3);
    // The steps of play 5 stand in the file in the order of their keys.
    std::vector<std::string> keys;
    LineReader reader(base + ".sit");
    std::string line;
    while (reader.readLine(line)) {
        if (belongsToPlay(lineKey(line), 5))
            keys.emplace_back(lineKey(line));
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"-1:0:5", "0:0:5", "1:0:5", "2:0:5", "3:0:5"}));
    const std::vector<PlayView> book = readBook(base + ".sit");
    std::vector<std::string> notes;
    // Play 5 is the second entry of the list, hence book[1].
    for (const StepView& s : book[1].steps)
        notes.push_back(s.notes);
    EXPECT_EQ(notes, (std::vector<std::string>{"P5S1", "", "P5S2", "P5S0"}));
}

TEST(PlaybookEdits, MovePlayReordersTheListAndTheFile)
{
    // The position counts from 0 and is the place the play has after the move: taking 3 out of 3,
    // 5, 9 leaves 5, 9, and position 1 puts it between them.
    const struct {
        long play, position;
        std::vector<long> order;
    } cases[] = {
        {3, 2, {5, 9, 3}}, {9, 0, {9, 3, 5}}, {5, 0, {5, 3, 9}}, {5, 2, {3, 9, 5}}, {3, 1, {5, 3, 9}},
    };
    for (const auto& [fixture, bytes] : {std::pair{"grouped", grouped}, std::pair{"interleaved", interleaved}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(fixture) + ", play " + trimmedNumber(c.play) + " to " + trimmedNumber(c.position));
            ScratchFolder folder;
            const std::string base = folder / "plays";
            writeBytes(base + ".sit", bytes);
            const std::map<long, PlayView> plays = byNumber(readBook(base + ".sit"));
            const EditOutcome outcome = movePlay(base, c.play, c.position);
            const std::vector<PlayView> book = readBook(base + ".sit");
            std::vector<long> order;
            for (const PlayView& play : book)
                order.push_back(play.number);
            EXPECT_EQ(order, c.order);
            // Moving a play must leave its number, name and steps as they were; the order has just
            // been checked on its own.
            EXPECT_EQ(byNumber(book), plays);
            applyEdit(base, inverted(outcome.edit));
            EXPECT_EQ(fileBytes(base + ".sit"), bytes) << "undo";
        }
    }
    ScratchFolder folder;
    writeBytes(folder / "plays.sit", grouped);
    // The list goes from 3, 5, 9 to 5, 3, 9 and back. In a grouped file this must restore the
    // bytes without any undo.
    movePlay(folder / "plays", 3, 1);
    movePlay(folder / "plays", 3, 0);
    EXPECT_EQ(fileBytes(folder / "plays.sit"), grouped) << "there and back";
}

TEST(PlaybookEdits, MirrorReflectsAcrossTheMiddleAndLeavesParkedTokens)
{
    ScratchFolder folder;
    const std::string base = folder / "plays";
    writeBytes(base + ".sit", grouped);
    mirrorPlay(base, 3);
    const PlayStepLines lines = readPlayStep(base + ".sit", 3, 1);
    ASSERT_TRUE(lines.step);
    const ParsedStep parsed = parseStep(*lines.step);
    // Reads token coordinates from the x, y pairs; an absent one becomes -1 and fails the
    // comparisons below.
    auto x = [&](int token) { return parsed.coords[static_cast<std::size_t>(2 * token)].value_or(-1); };
    auto y = [&](int token) { return parsed.coords[static_cast<std::size_t>(2 * token + 1)].value_or(-1); };
    // The ball is 315 wide, so it moves from 1530 to 4500, while its y stays the same.
    EXPECT_EQ(x(0), 6345 - 1530 - 315);  // the ball at its design place is on the court
    EXPECT_EQ(y(0), 2580);
    EXPECT_EQ(x(1), 6345 - 1301 - 360);
    EXPECT_EQ(x(11), 90);                // a cone waiting at the edge stays
    EXPECT_EQ(x(12), 6345 - 2001 - 480); // a cone put on the court is reflected
    EXPECT_EQ(x(19), 6210);              // an extra ball waiting at the edge stays
    EXPECT_EQ(parsed.notes, "P3S1");
    // Reflecting twice gives 6345 - (6345 - x - w) - w = x, and parked tokens do not move, so the
    // file must match byte for byte.
    mirrorPlay(base, 3);
    EXPECT_EQ(fileBytes(base + ".sit"), grouped) << "twice is the original";
}

// A refused command throws EditError before it touches the disk, leaving neither a changed
// playbook nor a backup.
TEST(PlaybookEdits, CommandsThatCannotBeCarriedOutWriteNothing)
{
    // The messages count steps and places from 1 while the arguments count from 0, so index 2 is
    // reported as step 3 and index -1 as step 0. With four plays in the list, position 4 is the
    // first one outside it.
    const struct {
        const char* what;
        std::function<void(const std::string&)> run;
        const char* message;
    } cases[] = {
        {"an unknown play", [](const std::string& base) { addStep(base, 4); }, "Play 4 is not in the playbook"},
        {"steps without a header", [](const std::string& base) { renamePlay(base, 8, "x"); }, "Play 8 is not in the playbook"},
        {"a step past the last", [](const std::string& base) { insertStepAfter(base, 3, 2); }, "Play 3 has no step 3"},
        {"a negative step", [](const std::string& base) { deleteStep(base, 3, -1); }, "Play 3 has no step 0"},
        {"the only step", [](const std::string& base) { deleteStep(base, 1, 0); }, "A play keeps at least one step"},
        {"a move past the last step", [](const std::string& base) { moveStep(base, 3, 0, 2); }, "Play 3 has no step 3"},
        {"a place past the list", [](const std::string& base) { movePlay(base, 3, 4); }, "The play list has no place 5"},
    };
    // Adds two odd plays: play 1 has a header with a step count of 0 and no step lines, and play 8
    // has a step line but no header.
    const std::string bytes = grouped + header(1, 0, "One") + "\r\n8:0:8|x|\r\n";
    for (const auto& c : cases) {
        ScratchFolder folder;
        const std::string base = folder / "plays";
        writeBytes(base + ".sit", bytes);
        try {
            c.run(base);
            // Reached when the command returns normally, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const EditError& error) {
            EXPECT_STREQ(error.what(), c.message) << c.what;
        }
        EXPECT_EQ(fileBytes(base + ".sit"), bytes) << c.what;
        EXPECT_FALSE(fileExists(base + ".bak")) << c.what;
    }
    ScratchFolder folder;
    // A playbook that does not exist is a FileError, a different type from the refusals above.
    EXPECT_THROW(addStep(folder / "missing", 3), FileError);

    // A header numbered beyond what the list holds: no new number is certain to be free.
    const std::string unnumbered = grouped + "-1:0:" + std::string(30, '9') + "|x|\r\n";
    writeBytes(folder / "plays.sit", unnumbered);
    // Both commands need a fresh play number, so both must be refused; the file is compared once
    // after the two of them.
    for (const auto& command : {std::function<void()>([&] { newPlay(folder / "plays", {}); }),
                                std::function<void()>([&] { duplicatePlay(folder / "plays", 3); })}) {
        try {
            command();
            ADD_FAILURE() << "no error";
        } catch (const EditError& error) {
            EXPECT_STREQ(error.what(), "No play number is left in this playbook");
        }
    }
    EXPECT_EQ(fileBytes(folder / "plays.sit"), unnumbered);
}

// Commands whose result equals the present state return an edit without changes and make no
// backup. In the list 3, 5, 9, position 1 is where play 5 already stands.
TEST(PlaybookEdits, ChangesToWhatIsThereWriteNothing)
{
    for (const auto& run : std::initializer_list<std::function<EditOutcome(const std::string&)>>{
             [](const std::string& base) { return moveStep(base, 9, 1, 1); },
             [](const std::string& base) { return renamePlay(base, 5, "Bravo"); },
             [](const std::string& base) { return movePlay(base, 5, 1); },
         }) {
        ScratchFolder folder;
        const std::string base = folder / "plays";
        writeBytes(base + ".sit", interleaved);
        EXPECT_TRUE(run(base).edit.changes.empty());
        EXPECT_EQ(fileBytes(base + ".sit"), interleaved);
        EXPECT_FALSE(fileExists(base + ".bak"));
    }
}

// An undo is applied only if the file still is what the edit left behind; otherwise it throws and
// the outside change survives.
TEST(PlaybookEdits, UndoRefusesAPlaybookChangedOutside)
{
    ScratchFolder folder;
    const std::string base = folder / "plays";
    writeBytes(base + ".sit", grouped);
    const EditOutcome renamed = renamePlay(base, 5, "Box");
    const std::string after = fileBytes(base + ".sit");
    // The first case can be told by its size alone. The second swaps three bytes for three others,
    // so the changed text itself has to be compared.
    const std::string cases[] = {
        after + "0:0:9|x|\r\n",                                     // longer
        std::string(after).replace(after.find("Box"), 3, "Bix"),   // same size, the changed line differs
    };
    for (const std::string& outside : cases) {
        writeBytes(base + ".sit", outside);
        EXPECT_THROW(applyEdit(base, inverted(renamed.edit)), OutsideChangeError);
        EXPECT_EQ(fileBytes(base + ".sit"), outside);
        // The refusal must not leave a temporary file behind either.
        EXPECT_FALSE(fileExists(base + ".tmp"));
    }
}

TEST(PlaybookEdits, HistoryOfEditsUndoesInReverseOrder)
{
    ScratchFolder folder;
    const std::string base = folder / "plays";
    writeBytes(base + ".sit", interleaved);
    // states[i] holds the file before edit i and states[i + 1] the file after it, so there is one
    // more state than there are edits.
    std::vector<std::string> states{interleaved};
    std::vector<PlaybookEdit> history;
    auto record = [&](EditOutcome outcome) {
        history.push_back(std::move(outcome.edit));
        states.push_back(fileBytes(base + ".sit"));
    };
    // The order matters: this gives play 9 a fourth step, the copy made next becomes play 10 with
    // four steps as well, and so moving its step 3 is possible.
    record(addStep(base, 9));
    record(duplicatePlay(base, 9, "Charlie two"));
    record(moveStep(base, 10, 3, 0));
    record(deletePlay(base, 3));
    record(movePlay(base, 10, 0));
    record(mirrorPlay(base, 5));
    // Runs from the newest edit down, because an edit fits only the bytes it produced. The test
    // and decrement in one expression let the unsigned index stop at 0 without wrapping round.
    for (std::size_t i = history.size(); i-- > 0;) {
        history[i] = inverted(std::move(history[i]));
        applyEdit(base, history[i]);
        EXPECT_EQ(fileBytes(base + ".sit"), states[i]) << "undo " << i;
    }
    for (std::size_t i = 0; i < history.size(); ++i) {
        // The undo loop left the inverted edit in this slot, so inverting it again gives the
        // original edit for the redo.
        history[i] = inverted(std::move(history[i]));
        applyEdit(base, history[i]);
        EXPECT_EQ(fileBytes(base + ".sit"), states[i + 1]) << "redo " << i;
    }
}

// What the save writes is checked line by line in the step rewrite's tests; here, that
// its edit undoes it on every shape of playbook, the empty one included.
TEST(PlaybookEdits, StepSaveUndoesByteForByte)
{
    // Replaces the header and step 1 of play 5 and also brings a step 4, for which none of the
    // files below has a line.
    const PlayRewrite save{"-1:0:5", "-1:0:5|NEW HEADER|", {{"1:0:5", "1:0:5|NEW STEP|"}, {"4:0:5", "4:0:5|NEW|"}}};
    // The last one with every kind of line end, and none on its last line: the save
    // writes CR LF everywhere, and the undo puts each end back.
    // A header numbered beyond what the play list holds is copied like any other line.
    const std::string files[] = {grouped, "", "Old title\r\n", "T\n-1:0:5|h1|\r1:0:5|a|\r\n-1:0:5|h2|\n1:0:5|b|",
                                 grouped + "-1:0:-" + std::string(100, '8') + "|x|\r\n"};
    for (const std::string& bytes : files) {
        ScratchFolder edited;
        writeBytes(edited / "plays.sit", bytes);
        // The rewrite object lives until the lambda returns, so the checks and the undo below run
        // after it has been destroyed.
        const SavedEdit saved = [&] {
            PlaybookRewrite lock(edited / "plays", ".tmp");
            return playStepsEdit(lock, "Title", save);
        }();
        // Makes sure the save changed something; otherwise the undo check would prove nothing.
        EXPECT_NE(fileBytes(edited / "plays.sit"), bytes);
        EXPECT_EQ(saved.identity, fileIdentity(edited / "plays.sit"));
        applyEdit(edited / "plays", inverted(saved.edit));
        EXPECT_EQ(fileBytes(edited / "plays.sit"), bytes) << "undo";
    }
}

// After the play list was read with the index, a save reads only the title and the play's
// stretch of a file whose lines end with CR LF; it writes what a save that reads the whole
// file writes, whatever the line ends, and its edit is the same.
TEST(PlaybookEdits, StepSaveWithThePlayIndexWritesTheSame)
{
    const PlayRewrite save{"-1:0:5", "-1:0:5|NEW HEADER|", {{"1:0:5", "1:0:5|NEW STEP|"}, {"4:0:5", "4:0:5|NEW|"}}};
    const std::string afterTitle = grouped.substr(grouped.find('\n') + 1);
    // Variants of line ends and content around play 5, including files with no line of that play
    // at all. The result must not depend on whether an index was given.
    const std::string files[] = {
        grouped,
        grouped.substr(0, grouped.size() - 2),  // no end on the last line
        "Title\n" + afterTitle,                 // the title's line end alone
        "Title\r" + afterTitle,
        grouped + "stray\n",                    // a line end alone below the play
        interleaved,
        "Title\r\n" + header(3, 2, "Alpha") + "\r\n" + step(3, 0, "Alpha"),  // no line of the play
        "Title\r",
    };
    for (const std::string& bytes : files) {
        SCOPED_TRACE(bytes.substr(0, 12));
        // Runs the same save in both ways; a null index is the plain save that reads the whole
        // file. Title, name and steps are fixed here so that the index is the one difference.
        auto saveIn = [&](const std::string& base, const PlayIndex* index) {
            writeBytes(base + ".sit", bytes);
            PlaybookRewrite lock(base, ".tmp");
            return playStepsEdit(lock, "Title", save, std::string("Renamed"), index).edit;
        };
        ScratchFolder folder;
        const PlaybookEdit whole = saveIn(folder / "whole", nullptr);
        PlayIndex index;
        writeBytes(folder / "indexed.sit", bytes);
        // Fills the index from the same bytes that saveIn writes again before it saves.
        readPlayList(folder / "indexed.sit", index);
        const PlaybookEdit indexed = saveIn(folder / "indexed", &index);
        EXPECT_EQ(fileBytes(folder / "indexed.sit"), fileBytes(folder / "whole.sit"));
        EXPECT_EQ(indexed.sizeBefore, whole.sizeBefore);
        // Asserted because the loop below uses one index for both lists of changes.
        ASSERT_EQ(indexed.changes.size(), whole.changes.size());
        for (std::size_t i = 0; i < whole.changes.size(); ++i) {
            EXPECT_EQ(indexed.changes[i].offset, whole.changes[i].offset) << i;
            EXPECT_EQ(indexed.changes[i].before, whole.changes[i].before) << i;
            EXPECT_EQ(indexed.changes[i].after, whole.changes[i].after) << i;
        }
    }
}

} // namespace
} // namespace velkaro
