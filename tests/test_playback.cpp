/*
 * Drives the playback of plays through the real window controls and compares what is drawn with
 * places worked out by formula. A small playbook is written to disk before the window starts, with
 * token places that follow from step and token number. While a run is going on, the platform's
 * doEvents hook records the tokens and the status line, and can press a key or run test code in
 * the middle of a move. The tests click buttons or press shortcuts, then check the recorded
 * snapshots, the frame count, the final places and the state of the buttons. Prompts are answered
 * through the platform, and the playbook file is read back where saving matters.
 */
#include "editing/command_buttons.h"
#include "playback/playback.h"
#include "storage/playbook_format.h"
#include "window_fixture.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <tuple>
#include <string>
#include <vector>

namespace velkaro::testing {

namespace {

const char* const SavePrompt = "Do you want to save changes to the current play?";
const char* const AdditionalSteps =
    "Press <Add> to add additional STEPS to this play.  With each step move the players to their desired "
    "locations and then press <SAVE>.  All Players and the ball can move in a straight line only.  Simulate an "
    "arc with multiple steps.  During the animation players will move from their current positions in the "
    "previous step to the positions you set in the next step.";


// File place of token i in step s of play 7; every token moves in every step.
double fileX(int s, int i) { return 500 + 200 * i + 300 * s; }
// Steps count from 0 here. Token 3 in step 1 has x = 500 + 600 + 300 = 1400 and y = 400 + 450 +
// 100 = 950. Both coordinates change with the step, so a token that stays behind shows up on
// either axis.
double fileY(int s, int i) { return 400 + 150 * i + 100 * s; }

// Builds the header through the program's own buildHeaderLine, so the test playbook follows the
// storage format without spelling it out. The play number must match that of the step lines that
// follow it.
std::string header(long play, long steps, const std::string& name)
{
    HeaderData h;
    h.playNumber = play;
    h.stepCount = steps;
    h.showDefense = 1;
    h.name = name;
    h.styles.fill("0");
    return buildHeaderLine(h);
}

// The index counts from 0 while the stored caption counts from 1, so index 0 gets the caption "1".
// Places are stored for all 21 tokens, including those the styles leave hidden.
std::string step(long play, long index, const std::string& name, bool passOption)
{
    StepLineData line;
    line.stepIndex = index;
    line.playNumber = play;
    line.stepCaption = std::to_string(index + 1);
    line.name = name;
    for (int i = 0; i <= 20; ++i) {
        line.x[static_cast<size_t>(i)] = static_cast<long>(fileX(static_cast<int>(index), i));
        line.y[static_cast<size_t>(i)] = static_cast<long>(fileY(static_cast<int>(index), i));
    }
    line.styles.fill("0");
    // Style 2 on token 20 brings the third pass option out in this step; with "0" it keeps its
    // stored place but is not put out.
    if (passOption)
        line.styles[20] = "2";
    return buildStepLine(line);
}

// The state of the court at one doEvents call, in window units. It is copied because the tokens
// move on before a test gets to look at them.
struct Snapshot {
    std::array<double, 21> left{}, top{};
    std::array<bool, 21> visible{};
    std::string status;
};

// Calls of doEvents count from 1 and shots from 0, so call n is found in shots[n - 1]. A pass is
// the move from one step to the next, and a pass in sight makes F calls when nothing pauses or
// cancels it.
class PlaybackTest : public WindowTest {
protected:
    static constexpr int F = 4;  // frames per move

    void SetUp() override
    {
        // Play 7: three steps, the third pass option out in step 2. Play 8: one step.
        writeLines("plays.sit", {"Test Playbook", header(7, 3, "Motion"), step(7, 0, "Motion", false),
                                 step(7, 1, "Motion", true), step(7, 2, "Motion", false), header(8, 1, "Single"),
                                 step(8, 0, "Single", false)});
        start();
        // The horizontal scale serves for top places as well, so the expected values hold as long
        // as the model scales both axes alike.
        s = w.model.scaleX;
        w.speedBar.setValue(F);
        // The snapshot comes before the key and onCall, so the effect of something done in call n
        // is first seen in shots[n], the snapshot of call n + 1.
        platform.onDoEvents = [this](int call) {
            shots.push_back(snapshot());
            if (auto it = keysAt.find(call); it != keysAt.end())
                w.speedBar.keyDown(it->second);
            if (onCall)
                onCall(call);
        };
    }

    Snapshot snapshot()
    {
        Snapshot shot;
        for (int i = 0; i <= 20; ++i) {
            shot.left[static_cast<size_t>(i)] = w.tokens[i].Left;
            shot.top[static_cast<size_t>(i)] = w.tokens[i].Top;
            shot.visible[static_cast<size_t>(i)] = w.tokens[i].Visible;
        }
        shot.status = w.statusLine.Caption;
        return shot;
    }

    // Where a move from file place `from` to step place `to` stands after frame f.
    double between(double from, double to, int f) const { return (s * to - s * from) * f / F + s * from; }

    // The snapshot taken when frame f (1 .. F-1) of pass p has been drawn.
    const Snapshot& afterFrame(int p, int f) const { return shots.at(static_cast<size_t>(p * F + f)); }

    // Takes in hidden tokens too: after a move all 21 must stand on the stored places, whether or
    // not they are shown.
    void expectAtStep(int stepIndex)
    {
        for (int i = 0; i <= 20; ++i) {
            EXPECT_NEAR(w.tokens[i].Left, s * fileX(stepIndex, i), 1e-6) << i;
            EXPECT_NEAR(w.tokens[i].Top, s * fileY(stepIndex, i), 1e-6) << i;
        }
    }

    // The state at rest: Start is shown, Stop is hidden and no pause is left over. The step
    // buttons are parameters because a cancelled run may leave the one that started it disabled.
    void expectIdleButtons(bool forwardEnabled = true, bool backEnabled = true)
    {
        EXPECT_TRUE(w.startAnimationButton.Visible);
        EXPECT_FALSE(w.stopAnimationButton.Visible);
        EXPECT_EQ(w.stepForwardButton.Enabled, forwardEnabled);
        EXPECT_EQ(w.stepBackButton.Enabled, backEnabled);
        EXPECT_EQ(w.pause, PlaybackPause::None);
    }

    // Selecting from code loads the step without the save prompt and drops unsaved edits.
    void selectStep(int index) { w.stepList.setListIndex(index); }

    double s = 1;
    // Grows over the whole test unless cleared, so afterFrame counts its passes from the first
    // snapshot held here.
    std::vector<Snapshot> shots;
    std::map<int, int> keysAt;  // doEvents call -> key pressed on the speed bar then
    std::function<void(int)> onCall;
};

TEST_F(PlaybackTest, StartAnimationShowsStepOneAtOnceAndGlidesThroughEveryStep)
{
    // The count is taken as a difference because starting the window may already have cleared the
    // canvas.
    const int clearsBefore = canvas.clearCount();
    w.startAnimationButton.click();

    // The first pass, from the design places to step 1, runs unseen and without frames.
    ASSERT_EQ(shots.size(), 2u * F);
    EXPECT_EQ(platform.frames, 2 * F);
    EXPECT_EQ(canvas.clearCount() - clearsBefore, 3);  // the court is redrawn for every pass
    EXPECT_EQ(platform.focused, &w.speedBar);
    // Taken before the first visible frame moves anything, so it shows the result of the unseen
    // pass. Token 20 is left out of the loop below because it does not stand on its own step 1
    // place: it is about to leave from the ball.
    const Snapshot& atOnce = shots.front();
    for (int i = 0; i < 20; ++i) {
        EXPECT_NEAR(atOnce.left[static_cast<size_t>(i)], s * fileX(0, i), 1e-6) << i;
        EXPECT_NEAR(atOnce.top[static_cast<size_t>(i)], s * fileY(0, i), 1e-6) << i;
    }
    EXPECT_TRUE(atOnce.visible[0]);
    EXPECT_TRUE(atOnce.visible[1]);
    for (int f = 1; f < F; ++f) {
        SCOPED_TRACE(f);
        // Step 1 to step 2 in sight; the pass option leaves from the ball.
        const Snapshot& second = afterFrame(0, f);
        EXPECT_TRUE(second.visible[0]);
        EXPECT_TRUE(second.visible[1]);
        EXPECT_TRUE(second.visible[20]);
        for (int i = 0; i < 20; ++i) {
            EXPECT_NEAR(second.left[static_cast<size_t>(i)], between(fileX(0, i), fileX(1, i), f), 1e-6) << i;
            EXPECT_NEAR(second.top[static_cast<size_t>(i)], between(fileY(0, i), fileY(1, i), f), 1e-6) << i;
        }
        // In file units x runs from the ball's 500 to 500 + 4000 + 300 = 4800, so frame 1 of 4
        // stands at 500 + 4300 / 4 = 1575.
        EXPECT_NEAR(second.left[20], between(fileX(0, 0), fileX(1, 20), f), 1e-6);
        EXPECT_NEAR(second.top[20], between(fileY(0, 0), fileY(1, 20), f), 1e-6);
        EXPECT_EQ(second.status, "Press <spacebar> to pause. <esc> to cancel");
    }
    expectAtStep(2);
    // The uniform label is a control of its own and has to be moved along with its token.
    EXPECT_EQ(w.uniformLabels[1].Left, w.tokens[1].Left);
    EXPECT_EQ(w.stepList.listIndex(), 2);
    EXPECT_EQ(w.loadedStepEntry, 2);
    EXPECT_EQ(w.loadedPlayEntry, 0);
    expectIdleButtons();
    EXPECT_EQ(w.startAnimationButton.BorderStyle, 1);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(PlaybackTest, SpeedBarGivesTheFramesPerMove)
{
    // A speed of 0 would leave a move without frames, so it counts as 5; the values 1 and 7 are
    // used as they are.
    for (const auto& [speed, frames] : {std::pair{0, 5}, std::pair{1, 1}, std::pair{7, 7}}) {
        SCOPED_TRACE(speed);
        selectStep(0);
        w.speedBar.setValue(speed);
        platform.frames = 0;
        w.stepForwardButton.click();
        EXPECT_EQ(platform.frames, frames);  // the unseen pass to step 1 waits for no frame
        // A single step does not take the focus, whereas Start Animation puts it on the speed bar,
        // where Space and Esc are received.
        EXPECT_EQ(platform.focused, nullptr);
    }
}

TEST_F(PlaybackTest, StepButtonsMoveOneStepWithinThePlay)
{
    struct Case {
        Image* button;
        int from;
        int to;
        int passes;
    };
    // The last two cases stand at the ends of the play: forward from the last step and back from
    // the first draw no frame, keep the selection and show no message.
    for (const Case c : {Case{&w.stepForwardButton, 0, 1, 1}, Case{&w.lowerStepForwardButton, 1, 2, 1},
                         Case{&w.stepBackButton, 2, 1, 1}, Case{&w.lowerStepBackButton, 1, 0, 1},
                         Case{&w.stepForwardButton, 2, 2, 0}, Case{&w.stepBackButton, 0, 0, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.button->name() << " from " << c.from);
        selectStep(c.from);
        platform.frames = 0;
        // The frame is set by hand so that its removal by a click on a lower button can be seen.
        c.button->BorderStyle = 1;
        c.button->click();
        EXPECT_EQ(platform.frames, c.passes * F);
        EXPECT_EQ(w.stepList.listIndex(), c.to);
        expectAtStep(c.to);
        expectIdleButtons();
        if (c.button == &w.lowerStepForwardButton || c.button == &w.lowerStepBackButton) {
            EXPECT_EQ(c.button->BorderStyle, 0);
        }
    }
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(PlaybackTest, KeysAnimateAndStepAsTheButtonsDo)
{
    selectStep(0);
    EXPECT_TRUE(w.menuBar.pressShortcut("PgDown"));
    EXPECT_EQ(w.stepList.listIndex(), 1);
    expectAtStep(1);
    EXPECT_TRUE(w.menuBar.pressShortcut("PgUp"));
    EXPECT_EQ(w.stepList.listIndex(), 0);

    // Drops the frames drawn by the two shortcuts above, so the count below belongs to the F5 run
    // alone.
    platform.frames = 0;
    // F5 again while the run goes on starts nothing; Space still pauses it.
    keysAt = {{2, keys::space}, {3, keys::space}};
    onCall = [this](int call) {
        if (call == 1)
            w.menuBar.pressShortcut("F5");
    };
    EXPECT_TRUE(w.menuBar.pressShortcut("F5"));
    EXPECT_EQ(platform.frames, 2 * F);
    EXPECT_EQ(w.stepList.listIndex(), 2);
    expectAtStep(2);
    expectIdleButtons();
    EXPECT_EQ(platform.focused, &w.speedBar);
}

TEST_F(PlaybackTest, OneStepPlayExplainsAndStillShowsTheMove)
{
    w.playBox.setListIndex(1);
    ASSERT_EQ(w.stepList.listCount(), 1);
    // Start Animation has to come last: shots is cleared in each round, and the checks after the
    // loop read what the last button recorded.
    for (Image* button : {&w.stepForwardButton, &w.stepBackButton, &w.startAnimationButton}) {
        SCOPED_TRACE(button->name());
        platform.messages.clear();
        shots.clear();
        button->click();
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text, AdditionalSteps);
        EXPECT_EQ(platform.messages[0].title, "Additional Steps Required");
        expectIdleButtons();
    }
    // Only Start Animation moves, in sight, from the design places.
    ASSERT_EQ(shots.size(), static_cast<size_t>(F));
    EXPECT_TRUE(shots[1].visible[1]);
    // The design places are in file units, as the step places are, so between scales both ends
    // alike.
    EXPECT_NEAR(shots[1].left[1], between(w.model.homePlaces[1].left, fileX(0, 1), 1), 1e-6);
    expectAtStep(0);

    platform.messages.clear();
    w.playBox.clear();  // a playbook without plays
    w.stepBackButton.click();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              "Press <New> to create your first play.  Press the yellow ? icon for help creating plays");
    EXPECT_EQ(platform.messages[0].title, "Create a New Play First");
}

TEST_F(PlaybackTest, SpaceHoldsTheMoveAndSpaceAgainGoesOn)
{
    keysAt = {{2, keys::space}, {5, keys::space}};
    w.startAnimationButton.click();

    // Space in call 2 takes effect after its snapshot, so calls 3, 4 and 5 find the move on hold.
    // The second Space in call 5 releases it, which gives 8 + 3 = 11 calls.
    EXPECT_EQ(shots.size(), 2u * F + 3);
    EXPECT_EQ(platform.frames, 2 * F);  // a pause draws nothing
    for (size_t call : {3u, 4u, 5u}) {
        EXPECT_EQ(shots[call - 1].status, "Press <spacebar> again to continue");
        // Compared exactly, without a tolerance: not one token may shift during the pause.
        EXPECT_EQ(shots[call - 1].left, shots[1].left);
    }
    expectAtStep(2);
    expectIdleButtons();

    w.speedBar.keyDown(keys::space);  // no run: the key means nothing
    EXPECT_EQ(w.pause, PlaybackPause::None);
}

TEST_F(PlaybackTest, EscapeCancelsOntoTheStoredPlacesOfTheStepReached)
{
    selectStep(0);
    const std::vector<std::string> before = readLines("plays.sit");
    keysAt = {{2, keys::escape}};
    // Token 3 goes from 1100 to 1400 in file units; Esc in call 2 leaves it at 1175 after one
    // frame of four. The run must then put it on 1400 itself, since the step list already names
    // the step reached.
    w.stepForwardButton.click();

    EXPECT_EQ(shots.size(), 2u);
    EXPECT_NEAR(shots[1].left[3], between(fileX(0, 3), fileX(1, 3), 1), 1e-6);  // stopped mid-move
    EXPECT_EQ(w.stepList.listIndex(), 1);
    expectAtStep(1);
    EXPECT_TRUE(w.tokens[20].Visible);  // the step's pass option stands out
    EXPECT_EQ(w.markButtons[0].BorderStyle, 1);
    // Saving the step now writes the step lines as the file holds them, not the
    // half-way places (the header takes the step's styles, as any save writes it).
    commandButtonClicked(w, Command::SaveStep);
    std::vector<std::string> after = readLines("plays.sit");
    ASSERT_EQ(after.size(), before.size());
    // Starts behind the title and the header of play 7, the line a save may change.
    for (size_t n = 2; n < after.size(); ++n)
        EXPECT_EQ(after[n], before[n]) << n;
    // The start button is back; the step button of this run stays off until a run ends.
    expectIdleButtons(false, true);
    EXPECT_EQ(w.startAnimationButton.BorderStyle, 1);
    EXPECT_FALSE(w.listEventsSuspended);
    EXPECT_FALSE(w.playbackRunning);
}

TEST_F(PlaybackTest, FailureEndsTheRunWithTheButtonsUsable)
{
    selectStep(0);
    // Emptying the list in the middle of the first visible pass does not stop that pass. It ends
    // after its F calls, and the run fails when it looks up the next step.
    onCall = [this](int call) {
        if (call == 2)
            w.playBox.clear();  // the next pass finds no play selected
    };
    w.startAnimationButton.click();

    EXPECT_EQ(shots.size(), static_cast<size_t>(F));
    expectIdleButtons();
}

TEST_F(PlaybackTest, UnsavedStepIsOfferedForSavingFirst)
{
    struct Case {
        MessageResult answer;
        bool saved;
        bool played;
    };
    for (const Case c : {Case{MessageResult::Cancel, false, false}, Case{MessageResult::No, false, true},
                         Case{MessageResult::Yes, true, true}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        // Read anew in each round, so every answer is judged against the file as the round found
        // it.
        const std::string before = fileBytes("plays.sit");
        selectStep(0);
        w.tokens[1].Left = s * 4000;
        w.setStepChanged(true);
        platform.messages.clear();
        platform.frames = 0;
        platform.answer(c.answer);

        w.stepForwardButton.click();

        EXPECT_EQ(platform.messageTexts(), std::vector<std::string>{SavePrompt});
        EXPECT_EQ(fileBytes("plays.sit") != before, c.saved);
        // Yes saves and then goes on to play, No plays without saving, and Cancel draws no frame
        // and leaves the edited token where it was.
        EXPECT_EQ(platform.frames > 0, c.played);
        if (!c.played) {
            EXPECT_EQ(w.editSaveButton.Caption, "SAVE");
            EXPECT_EQ(w.tokens[1].Left, s * 4000);
        }
        expectIdleButtons();
    }
    // Entry 2 is the first step of play 7, behind the title and the header.
    EXPECT_NE(readLines("plays.sit")[2].find("|4000|"), std::string::npos);
}

TEST_F(PlaybackTest, FailedSaveKeepsTheEditsAndDoesNotPlay)
{
    // A directory of this name stands in the way of the save, which makes it fail. The edits would
    // be lost if the run went on and loaded the stored places.
    std::filesystem::create_directory("plays.tmp");
    w.tokens[1].Left = s * 4000;
    w.setStepChanged(true);
    platform.answer(MessageResult::Yes);

    w.startAnimationButton.click();

    EXPECT_EQ(platform.frames, 0);
    EXPECT_EQ(w.editSaveButton.Caption, "SAVE");
    EXPECT_EQ(w.tokens[1].Left, s * 4000);
    expectIdleButtons();
}

TEST_F(PlaybackTest, StepNotInTheFileMustBeSavedFirst)
{
    w.playNotFound = true;
    w.startAnimationButton.click();

    EXPECT_EQ(platform.messageTexts(),
              std::vector<std::string>{"You must save this play step before you can play it by dragging the player "
                                       "icons to their final locations, Select steps 1-? and then press <Save> to "
                                       "store them."});
    EXPECT_EQ(platform.frames, 0);
    expectIdleButtons();
}

TEST_F(PlaybackTest, SingleStepForwardDrawsThePathsFromTheStepReachedToTheNext)
{
    // The paths are drawn after the step because their controls are showing; the single step
    // option limits them to the next move.
    w.lineControlsFrame.Visible = true;
    ASSERT_TRUE(w.singleStepOption.value());
    selectStep(0);
    // Forgets what was drawn so far, so the primitives below come from this click.
    canvas.forget();
    w.stepForwardButton.click();

    EXPECT_EQ(w.linesButton.Caption, "Off");
    EXPECT_EQ(w.stepList.listIndex(), 1);
    // Step 2 reached: players 2 to 5 cut in solid lines from the centres of their tokens
    // in step 2 to those in step 3, each ending in an arrowhead.
    const std::vector<Primitive>& drawn = canvas.primitives();
    for (int i = 2; i <= 5; ++i) {
        const Image& token = w.tokens[i];
        // For player 2 the path runs from (1200, 800) to (1500, 900) in file units, with half the
        // token's size added after scaling. The search compares exactly, pen included.
        Primitive cut{Primitive::Kind::Line};
        cut.x1 = s * fileX(1, i) + token.Width / 2;
        cut.y1 = s * fileY(1, i) + token.Height / 2;
        cut.x2 = s * fileX(2, i) + token.Width / 2;
        cut.y2 = s * fileY(2, i) + token.Height / 2;
        cut.pen = {colours::black, 1, PenStyle::Solid};
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), cut), drawn.end()) << "path of token " << i;
        // The two strokes of an arrowhead start where the path ends; the path itself is ruled out
        // by p != cut.
        const auto endsAtTheCentre = [&](const Primitive& p) {
            return p.kind == Primitive::Kind::Line && p.x1 == cut.x2 && p.y1 == cut.y2 && p != cut;
        };
        EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(), endsAtTheCentre), 2) << "arrowhead of token " << i;
    }
}

TEST_F(PlaybackTest, HoverFramesTheButtonUnderThePointer)
{
    for (const auto& [over, framed14, framed15] :
         {std::tuple{&w.stepForwardButton, 1, 0}, std::tuple{&w.stepBackButton, 0, 1},
          std::tuple{&w.startAnimationButton, 0, 0}}) {
        // Both step buttons start framed, so each round shows that moving over one button takes
        // the frame off the others. Over Start Animation both lose it.
        w.stepForwardButton.BorderStyle = 1;
        w.stepBackButton.BorderStyle = 1;
        over->mouseMove({});
        EXPECT_EQ(over->BorderStyle, 1);
        EXPECT_EQ(w.stepForwardButton.BorderStyle, framed14);
        EXPECT_EQ(w.stepBackButton.BorderStyle, framed15);
    }
}

} // namespace

} // namespace velkaro::testing
