/*
 * Checks what loading one step of one play does to the window. A fixture writes a small playbook,
 * starts the window on it and clears the messages, so that each test sees the messages of its own
 * loads. A test usually sets controls to values the file does not hold, loads a play and step,
 * then compares controls, token places, styles and messages. The later tests cover loads that go
 * wrong: a missing step, an empty file, refused values, a read that breaks off, and a path that
 * cannot be opened. Tests run in sequence on one window lean on what the previous load left there.
 */
#include "window_fixture.h"

#include "model/tokens.h"
#include "window/load_play_step.h"

#include <filesystem>
#include <sys/stat.h>

namespace velkaro::testing {
namespace {

// Token i of a step stands at (x0 + 97 i, y0 + 61 i) in file units.
double fileX(int x0, int i) { return x0 + 97 * i; }
// The two strides differ, so a loader that swapped x and y or skipped a token would give places
// that do not match. Token 2 of a step at (1200, 900) stands at (1394, 1022).
double fileY(int y0, int i) { return y0 + 61 * i; }

// A full step line: five leading fields, 21 positions, 21 style codes, the combine flag.
std::string stepLine(const std::string& key, const std::string& notes, int x0, int y0, const std::string& styles,
                     const std::string& combine)
{
    // Counted from 0, the key is field 0 and the notes field 4, so token i has its x in field 5 +
    // 2i and its y in field 6 + 2i.
    std::string line = key + "|1|0|Box Set|" + notes + "|";
    for (int i = 0; i <= TokenMax; ++i)
        line += std::to_string(static_cast<int>(fileX(x0, i))) + "|" + std::to_string(static_cast<int>(fileY(y0, i))) + "|";
    for (int i = 0; i <= TokenMax; ++i)
        line += styles + "|";
    return line + combine + "|";
}

const std::vector<std::string> Playbook = {
    "Team Plays",
    "-1:0:7|3|-1| 1|Box Set| 3| 2|",
    stepLine("0:0:7", "Start", 1531, 1000, "0", "0"),
    stepLine("1:0:7", "Screen away", 1200, 900, "05", "True"),
    "-1:0:3|2| 0| 0|Horns|",
    "0:0:3|1|0|Horns|Horns entry|",
    "1:0:3|2|0|Horns|Two tokens|100|200|300",
};

class LoadPlayStepTest : public WindowTest {
protected:
    void SetUp() override
    {
        writeLines("plays.sit", Playbook);
        start();
        // Starting the window may leave messages of its own; the tests compare whole message
        // lists, so these must go first.
        platform.messages.clear();
    }

    void load(const std::string& path, long play, long step) { loadPlayStep(w, path, play, step); }

    void expectStepAt(int x0, int y0)
    {
        for (int i = 0; i <= TokenMax; ++i) {
            SCOPED_TRACE(i);
            // The model keeps places in window units, so the file's number is multiplied by the
            // scale of its axis before comparing.
            EXPECT_DOUBLE_EQ(w.model.stepPlaces[static_cast<size_t>(i)].left, w.model.scaleX * fileX(x0, i));
            EXPECT_DOUBLE_EQ(w.model.stepPlaces[static_cast<size_t>(i)].top, w.model.scaleY * fileY(y0, i));
        }
    }

    // Expects one code on every token, which fits stepLine because it repeats a single code for
    // all of them.
    void expectStyles(const std::string& code)
    {
        for (int i = 0; i <= TokenMax; ++i)
            EXPECT_EQ(w.model.details[static_cast<size_t>(i)].style, code) << "token " << i;
    }
};

TEST_F(LoadPlayStepTest, AppliesThePlayHeaderAndTheStep)
{
    // The values set here differ from the ones in the file (9 steps against 3, both boxes off
    // against on), so the checks below fail if the load leaves a control alone.
    w.setStepCount("9");
    w.showDefenseBox.setValue(0);
    w.fullCourtBox.setValue(0);
    w.setStepChanged(true);

    load("plays.sit", 7, 1);

    EXPECT_EQ(w.stepCount(), "3");
    EXPECT_EQ(w.showDefenseBox.value(), 1);
    EXPECT_EQ(w.fullCourtBox.value(), 1);
    EXPECT_EQ(w.playersBox.listIndex(), 3);
    EXPECT_EQ(w.conesBox.listIndex(), 2);
    EXPECT_EQ(w.notesBox.text(), "Screen away");
    expectStepAt(1200, 900);
    // The file says "05" and the model holds "5": the code is normalised on loading, not kept as
    // the text found.
    expectStyles("5");
    EXPECT_EQ(w.combineBox.value(), 1);
    EXPECT_EQ(w.playbookTitle(), "Team Plays");
    EXPECT_FALSE(w.playNotFound);
    // The step was marked as changed before the load; a finished load drops that mark and the
    // button goes back to EDIT.
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
    EXPECT_EQ(w.loadedStepEntry, w.stepList.listIndex());
    EXPECT_EQ(w.loadedPlayEntry, w.playBox.listIndex());
    EXPECT_TRUE(platform.messages.empty());
}

// The two fields follow different rules. A header value may carry a leading space, so both " 1"
// and "-1" check the box. The combine field is compared strictly: "True", "-1" and "1" check it,
// while " 1" and "true" do not.
TEST_F(LoadPlayStepTest, CheckBoxesFromHeaderAndStepFields)
{
    const struct {
        const char* headerValue;
        int showDefense;
        const char* combineField;
        int combine;
    } cases[] = {
        {"-1", 1, "True", 1}, {" 1", 1, "-1", 1}, {" 0", 0, "1", 1},
        {"-1", 1, " 1", 0},   {" 0", 0, "true", 0}, {" 1", 1, "0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("header '") + c.headerValue + "', combine '" + c.combineField + "'");
        // Starts each box at the opposite of the expected value, so a load that did not write it
        // would fail the case.
        w.showDefenseBox.setValue(1 - c.showDefense);
        w.combineBox.setValue(1 - c.combine);
        writeLines("plays.sit", {"Team", std::string("-1:0:7|1|") + c.headerValue + "| 0|Box| 5| 0|",
                                 stepLine("0:0:7", "", 1000, 1000, "0", c.combineField)});
        load("plays.sit", 7, 0);
        EXPECT_EQ(w.showDefenseBox.value(), c.showDefense);
        EXPECT_EQ(w.combineBox.value(), c.combine);
    }
}

TEST_F(LoadPlayStepTest, ShortLinesKeepPositionsAndTakeDefaults)
{
    load("plays.sit", 7, 1);
    // Neither value is a default, so the 5 players and 0 cones expected below can come only from
    // the load filling in for the missing header fields.
    w.playersBox.setListIndex(2);
    w.conesBox.setListIndex(4);

    // A header without player and cone counts, a step line that ends after the notes.
    load("plays.sit", 3, 0);
    EXPECT_EQ(w.stepCount(), "2");
    EXPECT_EQ(w.playersBox.listIndex(), 5);
    EXPECT_EQ(w.conesBox.listIndex(), 0);
    EXPECT_EQ(w.notesBox.text(), "Horns entry");
    // The places are still those of step 1 of play 7, because this step line holds no coordinates;
    // styles and the combine flag, by contrast, fall back to "0" and 0.
    expectStepAt(1200, 900);
    expectStyles("0");
    EXPECT_EQ(w.combineBox.value(), 0);
    EXPECT_FALSE(w.playNotFound);

    // Coordinates stop where the line stops: only the ball gets a new place.
    load("plays.sit", 3, 1);
    EXPECT_DOUBLE_EQ(w.model.stepPlaces[0].left, w.model.scaleX * 100);
    EXPECT_DOUBLE_EQ(w.model.stepPlaces[0].top, w.model.scaleY * 200);
    // The line ends in "100|200|300", which gives token 1 an x without a y. Half a pair is not
    // applied, so both its coordinates stay as they were.
    EXPECT_DOUBLE_EQ(w.model.stepPlaces[1].left, w.model.scaleX * fileX(1200, 1));
    EXPECT_DOUBLE_EQ(w.model.stepPlaces[1].top, w.model.scaleY * fileY(900, 1));
}

TEST_F(LoadPlayStepTest, StepMissingFromTheFileStartsAtTheDesignPlaces)
{
    load("plays.sit", 7, 1);
    ASSERT_EQ(w.combineBox.value(), 1);
    w.playersBox.setListIndex(1);

    // Play 7's header counts three steps, but the file has no line for step index 2. The header
    // can therefore be applied while the step itself is missing.
    load("plays.sit", 7, 2);

    EXPECT_TRUE(w.playNotFound);
    EXPECT_EQ(w.statusLine.Caption, "Play was not found in then database. Set players positons. Press SAVE");
    EXPECT_EQ(w.notesBox.text(), "");
    for (int i = 0; i <= TokenMax; ++i) {
        SCOPED_TRACE(i);
        const TokenDesign& design = TokenDesigns[static_cast<size_t>(i)];
        EXPECT_DOUBLE_EQ(w.model.stepPlaces[static_cast<size_t>(i)].left, w.model.scaleX * design.left);
        EXPECT_DOUBLE_EQ(w.model.stepPlaces[static_cast<size_t>(i)].top, w.model.scaleY * design.top);
    }
    // The loop above reads the same design table as the loader; this fixed number also catches a
    // change to the table itself.
    EXPECT_DOUBLE_EQ(w.model.stepPlaces[0].left, w.model.scaleX * 1530);
    // A new step starts without styles, and the header found stays applied.
    expectStyles("0");
    EXPECT_EQ(w.combineBox.value(), 0);
    EXPECT_EQ(w.stepCount(), "3");
    EXPECT_EQ(w.playersBox.listIndex(), 3);
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");

    // The next load that finds its step clears the mark.
    load("plays.sit", 7, 0);
    EXPECT_FALSE(w.playNotFound);
}

TEST_F(LoadPlayStepTest, EmptyFileEmptiesTheTitle)
{
    writeLines("empty.sit", {});
    load("empty.sit", 7, 0);
    EXPECT_EQ(w.playbookTitle(), "");
    EXPECT_TRUE(w.playNotFound);
    // An empty file still opens, so the path for a missing playbook, with its messages and its new
    // file, is not taken.
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(LoadPlayStepTest, SettingsTheControlsRefuseAreReportedAndLeftAsTheyWere)
{
    w.showDefenseBox.setValue(0);
    w.playersBox.setListIndex(4);
    // The 7 for the defense box and the 9 for the players box are refused, one message for each.
    // The full court value 1 and the cone count 2 in the same header still apply, as does the
    // step.
    writeLines("plays.sit", {"Team", "-1:0:7|3| 7| 1|Box| 9| 2|", stepLine("0:0:7", "Go", 1000, 1000, "0", "0")});

    load("plays.sit", 7, 0);

    EXPECT_EQ(platform.messageTexts(), (std::vector<std::string>{"Step not found", "Step not found"}));
    EXPECT_EQ(w.showDefenseBox.value(), 0);
    EXPECT_EQ(w.playersBox.listIndex(), 4);
    EXPECT_EQ(w.fullCourtBox.value(), 1);
    EXPECT_EQ(w.conesBox.listIndex(), 2);
    EXPECT_EQ(w.notesBox.text(), "Go");
    expectStepAt(1000, 1000);
}

// A read that breaks off after the header (a disk error, say): the title and the header
// read so far apply, the step shown stays where it was and is not taken for a new one.
TEST_F(LoadPlayStepTest, AReadBrokenOffKeepsWhatWasReadBeforeTheError)
{
    load("plays.sit", 7, 1);
    w.playersBox.setListIndex(1);
    const int unread = w.model.unreadLoads;

    // Builds the result of a read by hand and applies it directly, since a disk error is hard to
    // bring about with a real file.
    LoadedPlayStep broken;
    broken.opened = true;
    broken.brokenOff = true;
    broken.messages = {"Step not found"};
    // The empty optional means that no step was read. Together with brokenOff it must not count as
    // a missing step, which would move the tokens to their design places and set playNotFound.
    broken.contents = PlayStepContents{"Other Title", parseHeader({"-1:0:7|4| 0| 0|Box Set| 2| 1|"}), std::nullopt};
    applyLoadedPlayStep(w, broken);

    EXPECT_EQ(platform.messageTexts(), std::vector<std::string>{"Step not found"});
    EXPECT_EQ(w.playbookTitle(), "Other Title");
    EXPECT_EQ(w.stepCount(), "4");
    EXPECT_EQ(w.playersBox.listIndex(), 2);
    EXPECT_EQ(w.conesBox.listIndex(), 1);
    EXPECT_FALSE(w.playNotFound);
    EXPECT_EQ(w.notesBox.text(), "Screen away");
    expectStepAt(1200, 900);
    EXPECT_EQ(w.model.unreadLoads, unread + 1);
}

TEST_F(LoadPlayStepTest, MissingDefaultPlaybookIsCreatedAndRead)
{
    std::filesystem::remove("plays.sit");

    load("plays.sit", 7, 0);

    EXPECT_EQ(platform.messageTexts(),
              (std::vector<std::string>{"Play File Not Found.  Creating new play file", "file created"}));
    // The new playbook holds a title and a bare "|" line, so play 7 is not in it and the load ends
    // with playNotFound set.
    EXPECT_EQ(readLines("plays.sit"), (std::vector<std::string>{"Team Plays", "|"}));
    EXPECT_EQ(w.playbookTitle(), "Team Plays");
    EXPECT_TRUE(w.playNotFound);
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
}

TEST_F(LoadPlayStepTest, OtherPlaybookThatStaysMissingEndsTheLoadOnce)
{
    const auto before = w.model.stepPlaces;
    w.setStepChanged(true);

    load("gone/other.sit", 7, 0);

    EXPECT_EQ(platform.messageTexts(),
              (std::vector<std::string>{"Play File Not Found.  Creating new play file", "file created",
                                        "Play file could not be opened: gone/other.sit"}));
    std::vector<std::string> expected = Playbook;
    // The lines of a new playbook go to plays.sit, not to the path asked for, and are added after
    // what that file already holds.
    expected.insert(expected.end(), {"Team Plays", "|"});
    EXPECT_EQ(readLines("plays.sit"), expected);
    EXPECT_EQ(w.model.stepPlaces, before);
    // The load ended before applying anything, so the step still counts as changed and the button
    // still offers SAVE.
    EXPECT_EQ(w.editSaveButton.Caption, "SAVE");
}

TEST_F(LoadPlayStepTest, DefaultPlaybookThatCannotBeWrittenIsNotReportedAsCreated)
{
    std::filesystem::remove("plays.sit");
    // A folder in the file's place makes writing plays.sit fail, whatever permissions the test
    // runs with.
    std::filesystem::create_directory("plays.sit");

    load("gone/other.sit", 7, 0);

    EXPECT_EQ(platform.messageTexts(), (std::vector<std::string>{"Play File Not Found.  Creating new play file",
                                                                 "Play file could not be opened: gone/other.sit"}));
}

TEST_F(LoadPlayStepTest, FolderOrPipeNamedLikeAPlaybookIsRefusedAtOnceAndKeepsTheLoadedStep)
{
    load("plays.sit", 7, 1);
    const auto before = w.model.stepPlaces;
    std::filesystem::create_directory("folder.sit");
    ASSERT_EQ(mkfifo("pipe.sit", 0666), 0);  // opening it for reading would wait for a writer

    for (const std::string path : {"folder.sit", "pipe.sit"}) {
        // Each path goes through the whole sequence of messages again, so the list has to start
        // empty for each.
        platform.messages.clear();
        load(path, 7, 0);
        EXPECT_EQ(platform.messageTexts(), (std::vector<std::string>{"Play File Not Found.  Creating new play file",
                                                                     "file created",
                                                                     "Play file could not be opened: " + path}));
        EXPECT_EQ(w.model.stepPlaces, before);
        EXPECT_EQ(w.playbookTitle(), "Team Plays");
    }
}

} // namespace
} // namespace velkaro::testing
