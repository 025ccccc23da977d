#include "window_fixture.h"

#include "court/play_selection.h"
#include "model/play_model.h"

namespace velkaro::testing {
namespace {

// Play 7 "Box Set" has three steps, play 3 "Horns" a header that counts none.
const std::vector<std::string> Playbook = {
    "Team Plays",
    "-1:0:7|3| 0| 0|Box Set| 3| 0|",
    "0:0:7|1|0|Box Set|Box start|1531|2580|1800|2940|",
    "1:0:7|2|0|Box Set|Box second|1600|2000|1900|3000|",
    "-1:0:3|0| 1| 0|Horns| 5| 2|",
    "0:0:3|1|0|Horns|Horns start|700|800|1000|1100|",
};

const char* const SavePrompt = "Do you want to save changes to the current Play?";
const char* const StepSavePrompt = "Do you want to save changes to the current play?";

class PlaySelectionTest : public WindowTest {
protected:
    void SetUp() override
    {
        writeLines("plays.sit", Playbook);
        start();
        platform.messages.clear();
    }

    long fileLeft(int token) { return toFileUnits(w.tokens[token].Left, w.model.scaleX); }
    long fileTop(int token) { return toFileUnits(w.tokens[token].Top, w.model.scaleY); }

    // The user drags player 1 somewhere else: an unsaved change.
    void editShownStep()
    {
        w.tokens[1].move(w.model.scaleX * 2222, w.model.scaleY * 3333);
        w.setStepChanged(true);
    }
};

TEST_F(PlaySelectionTest, ChoosingAPlayLoadsItsFirstStepAndRebuildsTheStepLists)
{
    w.playBox.setListIndex(1);

    EXPECT_EQ(w.stepList.items(), (std::vector<std::string>{"1"}));
    EXPECT_EQ(w.stepRangeList.items(), (std::vector<std::string>{"1"}));
    EXPECT_EQ(w.stepList.listIndex(), 0);
    EXPECT_EQ(w.notesBox.text(), "Horns start");
    EXPECT_EQ(fileLeft(0), 700);
    EXPECT_EQ(fileTop(0), 800);
    EXPECT_EQ(fileLeft(1), 1000);
    EXPECT_EQ(w.uniformLabels[1].Left, w.tokens[1].Left);
    EXPECT_EQ(w.uniformLabels[1].Top, w.tokens[1].Top);
    EXPECT_EQ(w.loadedPlayEntry, 1);
    EXPECT_EQ(w.loadedStepEntry, 0);
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
    // Shown by the play's counts: five players with defense, two cones.
    for (int i = 1; i <= 10; ++i)
        EXPECT_TRUE(w.tokens[i].Visible) << i;
    EXPECT_TRUE(w.tokens[12].Visible);
    EXPECT_FALSE(w.tokens[13].Visible);

    w.playList.setListIndex(0);
    EXPECT_EQ(w.playBox.listIndex(), 0);
    EXPECT_EQ(w.stepList.items(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(w.stepRangeList.items(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(w.notesBox.text(), "Box start");
    EXPECT_EQ(fileLeft(0), 1531);
    EXPECT_TRUE(platform.messages.empty());
}

// Another step chosen by the coach with the shown step edited: the answer to the prompt.
struct StepPromptCase {
    const char* answerName;
    MessageResult answer;
    int stepShown;  // the step list's entry afterwards, also loadedStepEntry
    long player1Left;
    const char* notes;
    const char* editMode;
    bool saved;
};

class StepPromptTest : public PlaySelectionTest, public ::testing::WithParamInterface<StepPromptCase> {};

TEST_P(StepPromptTest, AnswerDecidesWhetherTheStepIsSavedAndWhichStepIsShown)
{
    const StepPromptCase& c = GetParam();
    editShownStep();
    platform.answer(c.answer);

    w.stepList.choose(1);

    EXPECT_EQ(platform.messageTexts(), std::vector<std::string>{StepSavePrompt});
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(w.stepList.listIndex(), c.stepShown);
    EXPECT_EQ(w.loadedStepEntry, c.stepShown);
    EXPECT_EQ(fileLeft(1), c.player1Left);
    EXPECT_EQ(w.notesBox.text(), c.notes);
    EXPECT_EQ(w.editSaveButton.Caption, c.editMode);
    const std::vector<std::string> lines = readLines("plays.sit");
    EXPECT_EQ(lines[2].find("|2222|3333|") != std::string::npos, c.saved) << lines[2];
    if (!c.saved) {
        EXPECT_EQ(lines, Playbook);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, StepPromptTest,
    ::testing::Values(
        StepPromptCase{"Yes", MessageResult::Yes, 1, 1900, "Box second", "EDIT", true},
        StepPromptCase{"No", MessageResult::No, 1, 1900, "Box second", "EDIT", false},
        // Cancel keeps the edited step on the court and the list on it.
        StepPromptCase{"Cancel", MessageResult::Cancel, 0, 2222, "Box start", "SAVE", false}),
    [](const ::testing::TestParamInfo<StepPromptCase>& info) { return std::string(info.param.answerName); });

TEST_F(PlaySelectionTest, OnlyTheCoachChoosingAnotherStepIsAsked)
{
    editShownStep();
    // The shown entry again, and a choice while a playback runs, leave the step as it is.
    w.stepList.choose(0);
    w.playbackRunning = true;
    w.stepList.choose(1);
    w.playbackRunning = false;
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(w.editSaveButton.Caption, "SAVE");

    // Code that selects a step has asked already, or drops the edits on purpose.
    w.stepList.setListIndex(2);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(w.loadedStepEntry, 2);
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
}

// Another play chosen with the shown step edited: the answer to the save prompt.
struct PromptCase {
    const char* answerName;
    MessageResult answer;
    int playShown;           // the play list's entry afterwards
    int loadedPlay;          // loadedPlayEntry afterwards
    long player1Left;        // file units
    const char* notes;
    std::vector<std::string> steps;
    const char* editMode;
    bool saved;  // the edited step is in the file; otherwise the file is as it was
};

class SavePromptTest : public PlaySelectionTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(SavePromptTest, AnswerDecidesWhetherTheStepIsSavedAndWhichPlayIsShown)
{
    const PromptCase& c = GetParam();
    editShownStep();
    platform.answer(c.answer);

    w.playBox.setListIndex(1);

    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, SavePrompt);
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(w.playBox.listIndex(), c.playShown);
    EXPECT_EQ(w.playBox.Caption, w.playBox.item(c.playShown));
    EXPECT_EQ(w.loadedPlayEntry, c.loadedPlay);
    EXPECT_EQ(fileLeft(1), c.player1Left);
    EXPECT_EQ(w.notesBox.text(), c.notes);
    EXPECT_EQ(w.stepList.items(), c.steps);
    EXPECT_EQ(w.stepList.listIndex(), 0);
    EXPECT_EQ(w.editSaveButton.Caption, c.editMode);
    if (c.saved) {
        bool saved = false;
        for (const std::string& line : readLines("plays.sit"))
            saved = saved || (line.starts_with("0:0:7|") && line.find("|2222|3333|") != std::string::npos);
        EXPECT_TRUE(saved);
    } else {
        EXPECT_EQ(readLines("plays.sit"), Playbook);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SavePromptTest,
    ::testing::Values(
        // Cancel keeps the edited step on the court and the lists on its play.
        PromptCase{"Cancel", MessageResult::Cancel, 0, 0, 2222, "Box start", {"1", "2", "3"}, "SAVE", false},
        // No drops the changes and loads the chosen play.
        PromptCase{"No", MessageResult::No, 1, 1, 1000, "Horns start", {"1"}, "EDIT", false},
        // Yes saves the step and stays on its play.
        PromptCase{"Yes", MessageResult::Yes, 0, 0, 2222, "Box start", {"1", "2", "3"}, "EDIT", true}),
    [](const ::testing::TestParamInfo<PromptCase>& info) { return std::string(info.param.answerName); });

TEST_F(PlaySelectionTest, ChoosingAPlayTurnsShownPathsOff)
{
    w.linesButton.click();
    ASSERT_EQ(w.linesButton.Caption, "Off");

    w.playBox.setListIndex(1);

    EXPECT_EQ(w.linesButton.Caption, "Lines");
    EXPECT_FALSE(w.lineControlsFrame.Visible);
    EXPECT_EQ(w.notesBox.text(), "Horns start");
}

TEST_F(PlaySelectionTest, GuardAndMissingSelectionsDoNothing)
{
    w.listEventsSuspended = true;
    w.playBox.setListIndex(1);
    w.listEventsSuspended = false;
    EXPECT_EQ(w.notesBox.text(), "Box start");
    EXPECT_EQ(w.loadedPlayEntry, 0);

    // No play and no step selected: the sum of the positions is negative.
    w.listEventsSuspended = true;
    w.playBox.setListIndex(-1);
    w.stepList.setListIndex(-1);
    w.listEventsSuspended = false;
    w.notesBox.setText("untouched");
    stepListClicked(w);
    playBoxClicked(w);
    EXPECT_EQ(w.notesBox.text(), "untouched");
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(PlaySelectionTest, DuringPlaybackTheListsChangeButNothingIsLoaded)
{
    const double ballLeft = w.tokens[0].Left;
    w.playbackRunning = true;

    w.playBox.setListIndex(1);

    EXPECT_EQ(w.notesBox.text(), "Box start");
    EXPECT_EQ(w.tokens[0].Left, ballLeft);
    EXPECT_EQ(w.loadedPlayEntry, 0);
    // The step list was reset to the placeholder count of the play being left.
    EXPECT_EQ(w.stepList.items(), (std::vector<std::string>{"1"}));
    EXPECT_EQ(w.stepList.listIndex(), 0);
}

} // namespace
} // namespace velkaro::testing
