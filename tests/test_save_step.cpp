/*
 * Saves the shown step through the window's commands and compares the playbook on disk with text
 * built here from Step records. boxSteps gives the starting data, header and stepLine turn it into
 * lines, boxPlaybook sets them among foreign lines and bytesOf adds the line ends. A test applies
 * the expected change to its own copy of the steps and builds the file again, so these builders
 * must follow the layout the writer uses. Messages are collected by the platform object, and
 * answers are queued on it before the command that asks. A save that fails must leave the file,
 * the edits on the court and the unsaved mark as they were.
 */
#include "editing/command_buttons.h"
#include "app/startup.h"
#include "dialogs/open_playbook.h"
#include "editing/save_step.h"
#include "storage/playbook_edits.h"
#include "storage/playbook_format.h"
#include "window_fixture.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velkaro::testing {

namespace {

const char* const FolderAtTheWorkFile = "Cannot remove \"plays.tmp\": a folder has that name";
const char* const GeneralFailure =
    "An error occured trying to save your playbook file.  Press <New> if you have not entered any plays yet";

// In file units, the whole numbers the playbook stores. The window's coordinates are these times
// the model's scale.
struct Place {
    long x, y;
};

// What varies between the step lines of one play. Places and styles are both indexed by token, 0
// to 20, with the ball at 0.
struct Step {
    std::array<Place, 21> places;
    std::array<std::string, 21> styles;
    std::string notes;
    int combine = 0;
};

// Closes each field with a bar, the last one too: {"a", "b"} gives "a|b|", so the number of bars
// equals the number of fields.
std::string joinFields(const std::vector<std::string>& fields)
{
    std::string line;
    for (const auto& f : fields)
        line += f + "|";
    return line;
}

// Header of play 7 "Box Set": the writer's 92 fields, or 91 as older files have them.
std::string header(int steps, const std::array<std::string, 21>& styles, const std::string& uniform = " 0",
                   const std::string& settings = " 1| 0|Box Set| 5| 0")
{
    std::string line = "-1:0:7|" + std::to_string(steps) + "|" + settings + "|";
    for (const auto& s : styles)
        line += s + "|";
    // Key and step count make 2 fields, the settings 5 and the styles 21; with these 63 empty ones
    // that is 91. The uniform setting, when given, is the 92nd.
    line += std::string(63, '|');
    if (!uniform.empty())
        line += uniform + "|";
    return line;
}

// Builds 69 fields: 5 up to the notes, 42 coordinates, 21 styles and the combine value. The key
// counts steps from 0 and the second field from 1, so index 2 starts "2:0:7|3|".
std::string stepLine(int index, const Step& step)
{
    std::vector<std::string> fields{std::to_string(index) + ":0:7", std::to_string(index + 1), "0", "Box Set",
                                    step.notes};
    for (const Place& p : step.places) {
        fields.push_back(std::to_string(p.x));
        fields.push_back(std::to_string(p.y));
    }
    for (const auto& s : step.styles)
        fields.push_back(s);
    fields.push_back(std::to_string(step.combine));
    return joinFields(fields);
}

std::array<std::string, 21> allStyles(const std::string& code)
{
    std::array<std::string, 21> styles;
    styles.fill(code);
    return styles;
}

// Three steps of play 7. Token 1 keeps its place from step 1 to 2, then only its x;
// token 2 keeps only its y from step 1 to 2, then only its x.
std::array<Step, 3> boxSteps()
{
    std::array<Step, 3> steps;
    for (int s = 0; s < 3; ++s) {
        Step& step = steps[static_cast<size_t>(s)];
        // Gives each token a place of its own, such as (1100, 1000) for token 4, so tokens mixed
        // up by a save would show.
        for (long i = 0; i <= 20; ++i)
            step.places[static_cast<size_t>(i)] = {100 + 250 * i, 200 + 200 * i};
        step.styles = allStyles("0");
        step.notes = "Step " + std::to_string(s + 1);
    }
    steps[0].places[1] = {1000, 2000};
    steps[1].places[1] = {1000, 2000};
    steps[2].places[1] = {1000, 2600};
    steps[0].places[2] = {2000, 1000};
    steps[1].places[2] = {2100, 1000};
    steps[2].places[2] = {2000, 900};
    // Steps 1 and 2 get styles that differ from the header's zeros, which makes it visible whose
    // styles a save copies into the header.
    steps[0].styles[3] = "10";
    steps[1].styles[1] = "1";
    steps[1].combine = 1;
    return steps;
}

std::string bytesOf(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const auto& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// The playbook: play 7 among lines of play 9 and lines no reader takes.
std::vector<std::string> boxPlaybook(const std::array<Step, 3>& steps, const std::string& header7)
{
    return {"Test Playbook",
            header7,
            stepLine(0, steps[0]),
            "-1:0:9|1| 0| 0|Other| 3| 0|",
            "a line without separators",
            stepLine(1, steps[1]),
            "0:0:9|1|0|Other|o|10|20|",
            "|",
            stepLine(2, steps[2])};
}

// Without the uniform setting this is the 91-field form with all styles "0", so a save from step 1
// has to change the header as well as the step.
const std::string OriginalHeader = header(3, allStyles("0"), "");

class SaveStepTest : public WindowTest {
protected:
    void SetUp() override
    {
        writeLines("plays.sit", boxPlaybook(original, OriginalHeader));
        start();
        // Read only after start, when the window's model has been set up.
        scale = w.model.scaleX;
    }

    // Puts token i at file place (x, y) as a drag would.
    void moveToken(int i, double x, double y)
    {
        w.tokens[i].move(x * w.model.scaleX, y * w.model.scaleY);
        // No mouse events run here, so the mark is set by hand. It is what turns the button's
        // caption to SAVE and gives askSaveChanges something to ask about.
        w.setStepChanged(true);
    }

    // Token 1 to (1500, 2500), token 2 only down to y 1400.
    void moveTokensOfFirstStep()
    {
        moveToken(1, 1500, 2500);
        w.tokens[1].Left += 0.9;  // part of a file unit is dropped
        moveToken(2, 2000, 1400);
    }

    // The steps after an Auto Update save of the moves above from step 0.
    std::array<Step, 3> carriedSteps() const
    {
        // Token 1 stood at (1000, 2000) in steps 1 and 2, so step 2 takes both new values; step 3
        // shares only the x and becomes (1500, 2600). Token 2 moved only in y, from 1000 to 1400:
        // step 2 had that y and follows, keeping x 2100, while step 3 with y 900 stays as it is.
        std::array<Step, 3> steps = original;
        steps[0].places[1] = {1500, 2500};
        steps[1].places[1] = {1500, 2500};
        steps[2].places[1] = {1500, 2600};
        steps[0].places[2] = {2000, 1400};
        steps[1].places[2] = {2100, 1400};
        return steps;
    }

    // The header after a save from step 1: the 92nd field is there, and the styles are that
    // step's, with "10" for token 3.
    std::string savedHeader() const { return header(3, original[0].styles); }

    // The state a failed save must leave. The tokens stand at their new places while stepPlaces
    // still holds the loaded one, x 1000 for token 1, so a retry can still tell which later
    // coordinates matched the old place.
    void expectUnsavedFirstStep()
    {
        EXPECT_EQ(w.editSaveButton.Caption, "SAVE");
        EXPECT_EQ(w.stepList.listIndex(), 0);
        EXPECT_EQ(w.loadedStepEntry, 0);
        EXPECT_EQ(toFileUnits(w.tokens[1].Left, scale), 1500);
        EXPECT_EQ(toFileUnits(w.tokens[2].Top, scale), 1400);
        EXPECT_EQ(toFileUnits(w.model.stepPlaces[1].left, scale), 1000);
        EXPECT_EQ(w.notesBox.text(), "Step 1");
        EXPECT_EQ(w.model.details[3].style, "10");
        for (int i = 0; i <= 5; ++i)
            EXPECT_TRUE(w.tokens[i].Visible) << i;
    }

    const std::array<Step, 3> original = boxSteps();
    double scale = 1;
};

TEST_F(SaveStepTest, AutoUpdateCarriesEachCoordinateWhereTheOldPlaceMatched)
{
    // At a scale of 1 file units and window units would be equal, and a forgotten conversion would
    // go unseen.
    ASSERT_NE(scale, 1.0);
    ASSERT_EQ(w.stepList.listIndex(), 0);
    moveTokensOfFirstStep();

    commandButtonClicked(w, Command::SaveStep);

    const auto steps = carriedSteps();
    EXPECT_EQ(fileBytes("plays.sit"), bytesOf(boxPlaybook(steps, savedHeader())));
    // One rewrite for the whole save: the backup is the playbook before it.
    EXPECT_EQ(fileBytes("plays.bak"), bytesOf(boxPlaybook(original, OriginalHeader)));
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
    EXPECT_EQ(w.stepList.listIndex(), 0);
    // The drag ended 0.9 further right; after the save the token stands exactly where the stored
    // 1500 puts it.
    EXPECT_EQ(w.tokens[1].Left, 1500 * scale);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(SaveStepTest, AutoUpdateFollowsOnlyStepsWithALineWhateverTheHeaderCounts)
{
    // A damaged count: the step list is as long as step indexes go, but the file has three steps.
    writeLines("plays.sit", boxPlaybook(original, header(2147483647, allStyles("0"), "")));
    // Opened again because the window read the undamaged header at start.
    openPlaybookFile(w);
    ASSERT_EQ(w.stepList.listCount(), 32767);
    moveTokensOfFirstStep();

    commandButtonClicked(w, Command::SaveStep);

    // Going by the count would add lines for steps the file does not have, so the number of lines
    // must stay the same.
    EXPECT_EQ(readLines("plays.sit").size(), boxPlaybook(original, OriginalHeader).size());
    const auto steps = carriedSteps();
    const std::vector<std::string> lines = readLines("plays.sit");
    EXPECT_EQ(lines[2], stepLine(0, steps[0]));
    EXPECT_EQ(lines[5], stepLine(1, steps[1]));
    EXPECT_EQ(lines[8], stepLine(2, steps[2]));
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
}

// Another program changes the playbook while the window shows step 1: it moves token 3,
// rewrites the notes and adds a play.
class OutsideChangeTest : public SaveStepTest {
protected:
    void changeOutside()
    {
        outside = original;
        outside[0].places[3] = {4000, 4100};
        outside[0].notes = "Outside notes";
        std::vector<std::string> lines = boxPlaybook(outside, OriginalHeader);
        // Added at the end, so the lines of play 7 keep their positions.
        lines.insert(lines.end(), addedPlay.begin(), addedPlay.end());
        writeLines("plays.sit", lines);
    }

    // The file after a save on top of the outside change: header as the save writes it, the given
    // steps, and the other program's play still last.
    std::string expectedFile(const std::array<Step, 3>& steps) const
    {
        std::vector<std::string> lines = boxPlaybook(steps, savedHeader());
        lines.insert(lines.end(), addedPlay.begin(), addedPlay.end());
        return bytesOf(lines);
    }

    const std::vector<std::string> addedPlay{"-1:0:12|1| 0| 0|Added| 5| 0|", "0:0:12|1|0|Added|new|10|20|"};
    std::array<Step, 3> outside;
};

TEST_F(OutsideChangeTest, StepSaveKeepsBothEditsAndRereadsThePlayList)
{
    // Without Auto Update only the shown step's line is rewritten, so the merge can be judged on
    // that line alone.
    w.autoUpdateBox.setValue(0);
    changeOutside();
    moveToken(1, 1500, 2500);

    commandButtonClicked(w, Command::SaveStep);

    // Token 3 and the notes come from the other program, token 1 from the window; neither side
    // touched the other's fields.
    std::array<Step, 3> both = outside;
    both[0].places[1] = {1500, 2500};
    EXPECT_EQ(fileBytes("plays.sit"), expectedFile(both));
    EXPECT_EQ(w.statusLine.Caption, "Playbook changed outside: re-read and saved");
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
    // Token 3 was loaded at x 850 and not moved in the window, so after the save it shows the
    // place found in the file.
    EXPECT_EQ(toFileUnits(w.tokens[3].Left, scale), 4000);
    EXPECT_EQ(w.notesBox.text(), "Outside notes");
    const std::vector<std::string> plays{"Box Set", "Other", "Added"};
    EXPECT_EQ(w.playBox.items(), plays);
    EXPECT_EQ(w.playList.items(), plays);
    EXPECT_EQ(w.playBox.Caption, "Box Set");

    // Now the window knows the file: the next save is an ordinary one.
    moveToken(1, 1600, 2500);
    commandButtonClicked(w, Command::SaveStep);
    both[0].places[1] = {1600, 2500};
    EXPECT_EQ(fileBytes("plays.sit"), expectedFile(both));
}

TEST_F(OutsideChangeTest, WhatTheCoachChangedWinsAndAutoUpdateFollowsTheFile)
{
    changeOutside();
    moveTokensOfFirstStep();
    w.notesBox.setText("Coach notes");

    commandButtonClicked(w, Command::SaveStep);

    // The outside change left steps 2 and 3 alone, so the moves carry on as in an ordinary save.
    // Token 3 is taken from the file, but for the notes, which both sides changed, the window's
    // text wins.
    std::array<Step, 3> both = carriedSteps();
    both[0].places[3] = outside[0].places[3];
    both[0].notes = "Coach notes";
    EXPECT_EQ(fileBytes("plays.sit"), expectedFile(both));
    EXPECT_EQ(w.notesBox.text(), "Coach notes");
}

TEST_F(OutsideChangeTest, ARenameOutsideSurvivesUnlessTheCoachTypedAName)
{
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed);
        writeLines("plays.sit", boxPlaybook(original, OriginalHeader));
        openPlaybookFile(w);
        w.autoUpdateBox.setValue(0);
        moveToken(1, 1500, 2500);
        if (typed)
            typePlayName("Typed");
        // Changes the file directly, after the edits in the window, so the window learns of the
        // new name only during the save.
        renamePlay(w.playbookBase, 7, "Outside");

        commandButtonClicked(w, Command::SaveStep);

        const std::string name = typed ? "Typed" : "Outside";
        const std::vector<std::string> lines = readLines("plays.sit");
        for (const std::string& line : lines) {
            // Restricts the check to the header and steps of play 7, which must all carry one
            // name. The lines of other plays keep theirs.
            if (belongsToPlay(lineKey(line), 7)) {
                EXPECT_NE(line.find("|" + name + "|"), std::string::npos) << line;
            }
        }
        EXPECT_NE(lines[2].find("|1500|2500|"), std::string::npos) << lines[2];
        EXPECT_EQ(w.playBox.item(0), name);
        EXPECT_EQ(w.playList.item(0), name);
        EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
    }
}

// Steps and plays deleted outside stay deleted: a later step's deletion shows in the
// header's count, and a save of a step or play that is gone writes nothing and says so,
// keeping the edit on the court; a second save looks at the file afresh.
TEST_F(OutsideChangeTest, DeletedStepsAndPlaysAreNotWrittenBack)
{
    // Auto Update from the first step after the third was deleted: two steps, none made up.
    moveToken(1, 1500, 2500);
    // Step indexes count from 0, so this removes the third step while the window still lists
    // three.
    deleteStep(w.playbookBase, 7, 2);
    commandButtonClicked(w, Command::SaveStep);
    std::vector<std::string> lines = readLines("plays.sit");
    EXPECT_TRUE(lines[1].starts_with("-1:0:7|2|")) << lines[1];
    // A save that went by the window's own step count would bring the "2:0:7" line back.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("2:0:7|"); }), 0);
    EXPECT_NE(lines[2].find("|1500|2500|"), std::string::npos) << lines[2];

    const struct {
        // Index of the step on the court. The first case shows index 2 and deletes index 1
        // outside, which leaves two steps, so the message names step 3 as the one that is gone.
        int shownStep;
        // What the other program does after the edit and before the save.
        std::function<void()> outside;
        // The reason as it appears both in the message and in the status line.
        std::string gone;
    } cases[] = {
        {2, [&] { deleteStep(w.playbookBase, 7, 1); }, "step 3 of play \"Box Set\" was deleted outside Velkaro"},
        {0, [&] { deletePlay(w.playbookBase, 7); }, "play \"Box Set\" was deleted outside Velkaro"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gone);
        writeLines("plays.sit", boxPlaybook(original, OriginalHeader));
        openPlaybookFile(w);
        w.stepList.setListIndex(c.shownStep);
        moveToken(1, 1500, 2500);
        c.outside();
        const std::string changed = fileBytes("plays.sit");
        // Tried twice, because a refused save must not make the window take the changed file for
        // known and write into it the next time.
        for (int attempt = 0; attempt < 2; ++attempt) {
            platform.messages.clear();
            commandButtonClicked(w, Command::SaveStep);

            EXPECT_EQ(fileBytes("plays.sit"), changed);
            EXPECT_EQ(platform.messageTexts(), std::vector<std::string>{"The playbook was changed outside Velkaro: " + c.gone +
                                                                        ".  The step was not saved and stays on the court as edited."});
            EXPECT_EQ(w.statusLine.Caption, "Step not saved: " + c.gone);
            EXPECT_EQ(w.editSaveButton.Caption, "SAVE");
            EXPECT_EQ(w.stepList.listIndex(), c.shownStep);
            EXPECT_EQ(toFileUnits(w.tokens[1].Left, scale), 1500);
            EXPECT_TRUE(w.tokens[1].Visible);
        }

        // The other writer undoes: the step saves into the play as the file holds it.
        writeLines("plays.sit", boxPlaybook(original, OriginalHeader));
        commandButtonClicked(w, Command::SaveStep);
        EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
        EXPECT_NE(readLines("plays.sit")[c.shownStep == 0 ? 2 : 8].find("|1500|2500|"), std::string::npos);
    }
}

TEST_F(OutsideChangeTest, UndoOfAMergedSaveShowsTheFileSoTheNextSaveKeepsTheOutsideMove)
{
    w.autoUpdateBox.setValue(0);
    moveToken(1, 1500, 2500);
    changeOutside();
    const std::string changed = fileBytes("plays.sit");
    commandButtonClicked(w, Command::SaveStep);

    // Undo goes back to the file as it was just before the save, with the outside change in it,
    // and not to the one the window first loaded.
    w.mnuUndo.choose();

    EXPECT_EQ(fileBytes("plays.sit"), changed);
    EXPECT_EQ(toFileUnits(w.tokens[3].Left, scale), 4000);
    EXPECT_EQ(toFileUnits(w.tokens[1].Left, scale), 1000);
    EXPECT_EQ(w.notesBox.text(), "Outside notes");
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");

    // Redo shows the file as the save left it.
    w.mnuRedo.choose();
    EXPECT_EQ(toFileUnits(w.tokens[1].Left, scale), 1500);
    EXPECT_EQ(toFileUnits(w.tokens[3].Left, scale), 4000);

    w.mnuUndo.choose();
    // Had the window gone back to its old picture after the undo, with token 3 at (850, 800), this
    // save would write that place over the outside move.
    commandButtonClicked(w, Command::SaveStep);
    EXPECT_NE(readLines("plays.sit")[2].find("|4000|4100|"), std::string::npos);
}

TEST_F(SaveStepTest, NotesTypedAloneMarkTheStepChangedAndAreSaved)
{
    w.autoUpdateBox.setValue(0);
    ASSERT_EQ(w.editSaveButton.Caption, "EDIT");
    w.notesBox.setText("Step 1");  // the same text: nothing changed
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
    w.notesBox.setText("Weak side flare");
    EXPECT_EQ(w.editSaveButton.Caption, "SAVE");

    // Leaving the step asks first.
    platform.answer(MessageResult::Yes);
    // True tells the caller it may go on; the save behind the Yes has already run by then.
    EXPECT_TRUE(askSaveChanges(w));
    std::array<Step, 3> steps = original;
    steps[0].notes = "Weak side flare";
    EXPECT_EQ(fileBytes("plays.sit"), bytesOf(boxPlaybook(steps, savedHeader())));
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");

    w.stepList.setListIndex(1);  // a load sets the notes without marking the step
    EXPECT_EQ(w.notesBox.text(), "Step 2");
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
}

TEST_F(SaveStepTest, WriteProtectedPlaybookIsNotReplacedAndTheStepStaysUnsaved)
{
    const std::string before = fileBytes("plays.sit");
    // Mode 0440 has no write bit at all, which is refused for root as well as for the owner.
    std::filesystem::permissions("plays.sit", std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    moveTokensOfFirstStep();

    // One Yes pays for one retry. The file is still protected then, hence two messages with the
    // same text.
    platform.answer(MessageResult::Yes);  // try again: still write-protected
    commandButtonClicked(w, Command::SaveStep);

    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[0].title, "Write Error");
    EXPECT_TRUE(platform.messages[0].text.starts_with("Error:  Make sure the disk is ready and not write protected."));
    EXPECT_EQ(platform.messages[1].text, platform.messages[0].text);
    EXPECT_EQ(w.statusLine.Caption, "Step not saved: Cannot save \"plays.sit\": it is write-protected");
    EXPECT_EQ(fileBytes("plays.sit"), before);
    // No backup and no work file: the refusal comes before anything is changed, or leaves no trace
    // of it.
    EXPECT_FALSE(std::filesystem::exists("plays.bak"));
    EXPECT_FALSE(std::filesystem::exists("plays.tmp"));
    expectUnsavedFirstStep();
}

TEST_F(SaveStepTest, WritesOneStepWithoutAutoUpdateOrFromTheLastStep)
{
    struct Case {
        int autoUpdate;
        int step;
    };
    // First a step with others after it and Auto Update off, then Auto Update on from the last
    // step, where nothing follows that could be carried.
    for (const Case c : {Case{0, 0}, Case{1, 2}}) {
        SCOPED_TRACE(c.step);
        writeLines("plays.sit", boxPlaybook(original, OriginalHeader));
        w.autoUpdateBox.setValue(c.autoUpdate);
        w.stepList.setListIndex(c.step);
        moveToken(1, 1500, 2500);

        commandButtonClicked(w, Command::SaveStep);

        std::array<Step, 3> expected = original;
        expected[static_cast<size_t>(c.step)].places[1] = {1500, 2500};
        // The header takes the styles of the step being saved: "10" for token 3 from step 1, zeros
        // throughout from step 3.
        EXPECT_EQ(fileBytes("plays.sit"),
                  bytesOf(boxPlaybook(expected, header(3, original[static_cast<size_t>(c.step)].styles))));
        EXPECT_EQ(fileBytes("plays.bak"), bytesOf(boxPlaybook(original, OriginalHeader)));
    }
}

TEST_F(SaveStepTest, UnchangedStepIsWrittenBackUnchanged)
{
    // Already in the form a save writes, with 92 fields and step 1's styles. Starting from
    // OriginalHeader the header would change even though the step does not.
    writeLines("plays.sit", boxPlaybook(original, header(3, original[0].styles)));
    const std::string before = fileBytes("plays.sit");
    w.autoUpdateBox.setValue(0);

    commandButtonClicked(w, Command::SaveStep);

    EXPECT_EQ(fileBytes("plays.sit"), before);
}

TEST_F(SaveStepTest, StepMissingFromTheFileIsAppended)
{
    // The header announces four steps but only three have lines, so index 3 can be chosen and has
    // nothing to load.
    writeLines("plays.sit", boxPlaybook(original, header(4, allStyles("0"))));
    // Choosing the play away and back makes the window read it again from the changed file.
    w.playBox.setListIndex(-1);
    w.playBox.setListIndex(0);
    w.stepList.setListIndex(3);
    ASSERT_TRUE(w.playNotFound);
    moveToken(0, 3000, 3100);

    commandButtonClicked(w, Command::SaveStep);

    Step added;
    // With no line to load, the tokens stand at their home places; only token 0 is moved by the
    // test.
    for (size_t i = 0; i <= 20; ++i)
        added.places[i] = {static_cast<long>(w.model.homePlaces[i].left), static_cast<long>(w.model.homePlaces[i].top)};
    added.places[0] = {3000, 3100};
    added.styles = allStyles("0");
    std::vector<std::string> expected = boxPlaybook(original, header(4, allStyles("0")));
    // There is no old line to replace, so the step goes after the last line of the file.
    expected.push_back(stepLine(3, added));
    EXPECT_EQ(fileBytes("plays.sit"), bytesOf(expected));
    EXPECT_FALSE(w.playNotFound);
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
}

// Empty, or one play under no title line (its header read as the title): no plays to
// save into. Save Step says so; once New made a play, the step saves under a title line.
TEST(SaveStepWithoutPlays, SaysWhyAndSavesOnceThereIsAPlay)
{
    const std::vector<std::vector<std::string>> playbooks = {
        {},
        {"-1:0:7|1| 1| 0|Box Set| 5| 0|", "0:0:7|1|0|Box Set|Start|1530|2580|"},
    };
    for (const auto& lines : playbooks) {
        SCOPED_TRACE(lines.size());
        TempFolder folder;
        HeadlessPlatform platform;
        RecordingCanvas canvas;
        // The window refers to the platform and the canvas, so it is declared after them and
        // destroyed first. It is built here and not by a fixture because each playbook must be on
        // disk before start-up.
        WiredWindow w{platform, canvas};
        writeLines("plays.sit", lines);
        startUp(w);
        // The first line counts as the title whatever it holds. In the second playbook that is a
        // play's header, which has to stay in front after the save.
        const std::string title = lines.empty() ? "" : lines[0];
        platform.messages.clear();
        w.tokens[1].move(w.model.scaleX * 2222, w.model.scaleY * 3333);
        w.setStepChanged(true);

        w.mnuSaveStep.choose();
        EXPECT_EQ(platform.messageTexts(), std::vector<std::string>{"Press <NEW> first to create your first play"});
        EXPECT_EQ(readLines("plays.sit"), lines);
        EXPECT_EQ(w.editSaveButton.Caption, "SAVE");

        // Answers for the New command: No to the question it asks, then the name of the play.
        platform.answer(MessageResult::No);
        platform.textAnswers.push_back("Press Break");
        w.newPlayButton.click();
        w.tokens[1].move(w.model.scaleX * 2222, w.model.scaleY * 3333);
        w.setStepChanged(true);
        w.mnuSaveStep.choose();
        const std::vector<std::string> saved = readLines("plays.sit");
        ASSERT_FALSE(saved.empty());
        EXPECT_EQ(saved.front(), title);
        // After the name come empty notes, the ball at (1530, 2580) and token 1 at its moved place
        // (2222, 3333).
        EXPECT_NE(saved.back().find("|Press Break||1530|2580|2222|3333|"), std::string::npos) << saved.back();
        EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
    }
}

TEST_F(SaveStepTest, HeaderSettingsAreWrittenSignedBlank)
{
    w.autoUpdateBox.setValue(0);
    w.showDefenseBox.setValue(0);
    w.uniformNumbersBox.setValue(1);
    // No choice in the list is index -1. Its sign takes the place of the leading blank a number
    // from 0 up gets, so it is stored as "-1" beside " 10".
    w.playersBox.setListIndex(-1);
    w.conesBox.setListIndex(10);

    commandButtonClicked(w, Command::SaveStep);

    const auto lines = readLines("plays.sit");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], header(3, original[0].styles, " 1", " 0| 0|Box Set|-1| 10"));
}

TEST_F(SaveStepTest, NotesAreStoredAsOneFieldAndShownAsStored)
{
    w.autoUpdateBox.setValue(0);
    // Each of these characters would break the line format: a bar ends a field and a line end ends
    // the step. The bar becomes the byte A6, and both "\r\n" and a lone "\n" become one blank.
    w.notesBox.setText("Cut|then\r\nscreen\nhigh");

    commandButtonClicked(w, Command::SaveStep);

    Step saved = original[0];
    // The escape stops at the "t", which is no hexadecimal digit, so this is the byte A6 followed
    // by "then".
    saved.notes = "Cut\xA6then screen high";
    EXPECT_EQ(readLines("plays.sit")[2], stepLine(0, saved));
    EXPECT_EQ(w.notesBox.text(), saved.notes);
}

TEST_F(SaveStepTest, TypedPlayNameIsCleanedInEveryLineTheSaveWrites)
{
    w.autoUpdateBox.setValue(1);
    // Holds a bar and a line end, either of which would split the header and the step lines if
    // written as typed.
    typePlayName("Box|Set\r\nLow");
    w.notesBox.setText("moved");  // a change, so Auto Update rewrites the later steps

    commandButtonClicked(w, Command::SaveStep);

    int playLines = 0;
    for (const std::string& line : readLines("plays.sit")) {
        if (line.find(":0:7|") == std::string::npos)
            continue;
        SCOPED_TRACE(line);
        ++playLines;
        EXPECT_NE(line.find("|Box\xA6Set Low|"), std::string::npos);
        // A bar left in the name would raise the count by one; 92 and 69 are the field counts of a
        // header and a step line.
        EXPECT_EQ(std::count(line.begin(), line.end(), '|'), line.starts_with("-1") ? 92 : 69);
    }
    // One header and three steps, so no line was split, lost or doubled.
    EXPECT_EQ(playLines, 4);
    // The play reads back whole: its counts and the ball's place.
    w.playBox.setListIndex(0);
    EXPECT_EQ(w.playersBox.listIndex(), 5);
    EXPECT_EQ(w.conesBox.listIndex(), 0);
    EXPECT_EQ(w.tokens[0].Left, w.model.scaleX * original[0].places[0].x);
}

TEST_F(SaveStepTest, RefusesWithoutAStepOrAPlay)
{
    const std::string before = fileBytes("plays.sit");
    // With list events held back, the lists can be put in a state without the window loading or
    // clearing anything in answer.
    w.listEventsSuspended = true;
    w.stepList.setListIndex(-1);
    w.listEventsSuspended = false;
    commandButtonClicked(w, Command::SaveStep);
    EXPECT_EQ(platform.messageTexts(), std::vector<std::string>{"Press <NEW> first to create your first play"});

    platform.messages.clear();
    w.listEventsSuspended = true;
    w.stepList.setListIndex(0);
    // A step is chosen but no play, which gets past the first refusal and ends in the general
    // message.
    w.playBox.setListIndex(-1);
    w.listEventsSuspended = false;
    moveToken(1, 1500, 2500);
    commandButtonClicked(w, Command::SaveStep);
    EXPECT_EQ(platform.messageTexts(), std::vector<std::string>{GeneralFailure});
    EXPECT_EQ(fileBytes("plays.sit"), before);
    EXPECT_EQ(w.editSaveButton.Caption, "SAVE");
}

TEST_F(SaveStepTest, NegativePlayNumberIsReportedAndSaved)
{
    // The item data is the play number the save uses for its keys.
    w.playBox.setItemData(0, -7);
    w.autoUpdateBox.setValue(0);

    commandButtonClicked(w, Command::SaveStep);

    EXPECT_EQ(platform.messageTexts(), std::vector<std::string>{"Bad data encountered saving play.  Play number is -7"});
    const auto lines = readLines("plays.sit");
    // The message does not stop the save. No line has the key "0:0:-7" yet, so the step is added
    // at the end.
    EXPECT_EQ(lineKey(lines.back()), "0:0:-7");
}

TEST_F(SaveStepTest, FailedWorkFileKeepsPlaybookAndStepUnsaved)
{
    const std::string before = fileBytes("plays.sit");
    // A leftover work file would be cleared away, but a folder of that name cannot be, so the save
    // fails before the playbook is touched.
    std::filesystem::create_directory("plays.tmp");
    moveTokensOfFirstStep();

    commandButtonClicked(w, Command::SaveStep);

    EXPECT_EQ(fileBytes("plays.sit"), before);
    EXPECT_FALSE(std::filesystem::exists("plays.bak"));
    EXPECT_EQ(platform.messageTexts(), std::vector<std::string>{FolderAtTheWorkFile});
    expectUnsavedFirstStep();
}

TEST_F(SaveStepTest, FileSizeLimitMidWriteKeepsPlaybookBackupAndStepUnsaved)
{
    const std::string before = fileBytes("plays.sit");
    // Plain text that no save would write, so a backup replaced too early would be noticed.
    writeBytes("plays.bak", "backup");
    moveTokensOfFirstStep();

    // Half the playbook's size leaves no room for a whole new version, so the write breaks off
    // part way. The lambda hands back only a number, 0 when the message and the unsaved mark are
    // right, so the window is checked inside it and the files afterwards.
    const int status = exitCodeWithFileSizeLimit(before.size() / 2, [&] {
        commandButtonClicked(w, Command::SaveStep);
        const bool kept = w.stepChanged() && platform.messageTexts() ==
                                                   std::vector<std::string>{"Cannot write \"plays.tmp\": the disk is full"};
        return kept ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fileBytes("plays.sit"), before);
    EXPECT_EQ(fileBytes("plays.bak"), "backup");
}

TEST_F(SaveStepTest, FailedAutoUpdateSaveWritesNoStepAndARetryCompletes)
{
    const std::string before = fileBytes("plays.sit");
    moveTokensOfFirstStep();
    std::filesystem::create_directory("plays.tmp");

    commandButtonClicked(w, Command::SaveStep);

    EXPECT_EQ(fileBytes("plays.sit"), before);
    EXPECT_EQ(platform.messageTexts(), std::vector<std::string>{FolderAtTheWorkFile});
    expectUnsavedFirstStep();

    std::filesystem::remove("plays.tmp");
    // The same command again, with nothing set up anew: the edits and the old places kept through
    // the failure must give the result of a save that worked the first time.
    commandButtonClicked(w, Command::SaveStep);
    EXPECT_EQ(fileBytes("plays.sit"), bytesOf(boxPlaybook(carriedSteps(), savedHeader())));
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
}

TEST_F(SaveStepTest, MissingPlaybookIsStartedAndTheStepStaysUnsaved)
{
    std::filesystem::remove("plays.sit");
    moveTokensOfFirstStep();

    commandButtonClicked(w, Command::SaveStep);

    EXPECT_EQ(platform.messageTexts(), std::vector<std::string>{"plays"});
    // The new playbook gets the title the window had read, then a line with a lone bar. The step
    // is not written into it.
    EXPECT_EQ(fileBytes("plays.sit"), "Test Playbook\r\n|\r\n");
    expectUnsavedFirstStep();
}

TEST_F(SaveStepTest, FailedSwapLeavesThePlaybookAlone)
{
    const std::string before = fileBytes("plays.sit");
    // The entry inside makes "plays.bak" a folder that cannot be replaced, so the work file can be
    // written and the failure comes only when the files change names.
    std::filesystem::create_directories("plays.bak/keep");
    moveTokensOfFirstStep();

    commandButtonClicked(w, Command::SaveStep);

    EXPECT_EQ(platform.messageTexts(), std::vector<std::string>{"plays"});
    EXPECT_EQ(fileBytes("plays.sit"), before);
    expectUnsavedFirstStep();
}

TEST_F(SaveStepTest, AskSaveChangesSavesTheLoadedStepOrAbandons)
{
    struct Case {
        MessageResult answer;
        // What askSaveChanges returns: false only for Cancel, which tells the caller to stay on
        // the step.
        bool goOn;
        // Whether the file changes. No goes on as Yes does, but drops the edits.
        bool saved;
    };
    for (const Case c : {Case{MessageResult::Yes, true, true}, Case{MessageResult::No, true, false},
                         Case{MessageResult::Cancel, false, false}}) {
        writeLines("plays.sit", boxPlaybook(original, OriginalHeader));
        const std::string before = fileBytes("plays.sit");
        w.autoUpdateBox.setValue(0);
        moveToken(1, 1500, 2500);
        // The list already shows another step; the edits belong to the loaded one.
        w.listEventsSuspended = true;
        w.stepList.setListIndex(2);
        w.listEventsSuspended = false;
        platform.messages.clear();
        platform.answer(c.answer);

        EXPECT_EQ(askSaveChanges(w), c.goOn);

        EXPECT_EQ(platform.messageTexts(), std::vector<std::string>{"Do you want to save changes to the current play?"});
        EXPECT_EQ(fileBytes("plays.sit") != before, c.saved);
        if (c.saved) {
            std::array<Step, 3> expected = original;
            // The move is expected in step 1, the loaded one, although the list stands at index 2.
            expected[0].places[1] = {1500, 2500};
            EXPECT_EQ(fileBytes("plays.sit"), bytesOf(boxPlaybook(expected, header(3, original[0].styles))));
        }
        // Puts the list back on the loaded step and clears the mark, which otherwise could carry
        // over into the next case.
        w.listEventsSuspended = true;
        w.stepList.setListIndex(0);
        w.listEventsSuspended = false;
        w.setStepChanged(false);
    }
    platform.messages.clear();
    // With nothing marked as changed there is no question, and the caller may go on.
    EXPECT_TRUE(askSaveChanges(w));
    EXPECT_TRUE(platform.messages.empty());
}

} // namespace

} // namespace velkaro::testing
