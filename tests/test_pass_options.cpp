/*
 * Works the pass-option and screen buttons by simulated presses, clicks, drops and hovers, and
 * compares the style codes, button borders, tokens and status texts that follow. The token pressed
 * last decides what a screen action applies to, so each screen test presses one first. Screen
 * changes are read back from plays.sit because they are saved at once, while a click on the
 * third-pass button leaves the edit button at SAVE. A mark button's BorderStyle is 1 while its
 * mark is on and 0 while it is off.
 */
#include "manipulation_fixture.h"

#include "dialogs/style_holder.h"

namespace velkaro::testing {
namespace {

using PassOptionTest = ManipulationTest;

constexpr int ThirdPass = 0;
constexpr int Screen = 1;
constexpr int SecondPass = 2;

// Style "2" goes with a visible ball and "0" with a hidden one. The caption is SAVE after the
// second click too: toggling back does not undo the edited state.
TEST_F(PassOptionTest, ClickingThePassOptionButtonTogglesTheExtraBall)
{
    Image& button = w.markButtons[ThirdPass];
    Image& ball = token(ThirdPassOptionToken);

    clickOption(ThirdPass);
    EXPECT_EQ(w.model.details[ThirdPassOptionToken].style, "2");
    EXPECT_TRUE(ball.Visible);
    EXPECT_EQ(button.BorderStyle, 1);
    EXPECT_EQ(w.editSaveButton.Caption, "SAVE");

    clickOption(ThirdPass);
    EXPECT_EQ(w.model.details[ThirdPassOptionToken].style, "0");
    EXPECT_FALSE(ball.Visible);
    EXPECT_EQ(button.BorderStyle, 0);
    EXPECT_EQ(w.editSaveButton.Caption, "SAVE");
}

TEST_F(PassOptionTest, PassOptionDroppedOnTheCourtTogglesAndPlacesTheBallThere)
{
    Image& button = w.markButtons[SecondPass];
    Image& ball = token(SecondPassOptionToken);

    drop(w.courtPanel, button, 1000, 2000);
    EXPECT_EQ(button.BorderStyle, 1);
    EXPECT_TRUE(ball.Visible);
    EXPECT_EQ(w.model.details[SecondPassOptionToken].style, "2");
    // The drop point becomes the ball's centre, not its corner, so half the width and height are
    // added.
    EXPECT_EQ(ball.Left + ball.Width / 2, 1000);
    EXPECT_EQ(ball.Top + ball.Height / 2, 2000);

    drop(w.courtPanel, button, 1500, 2500);
    EXPECT_EQ(button.BorderStyle, 0);
    EXPECT_FALSE(ball.Visible);
    EXPECT_EQ(w.model.details[SecondPassOptionToken].style, "0");
    EXPECT_EQ(ball.Left + ball.Width / 2, 1500) << "the hidden ball moves too";
}

TEST_F(PassOptionTest, ScreenDroppedOnAPlayerIsSavedAtOnceAndShown)
{
    const std::string before = fileBytes("plays.sit");
    // The press matters: the same drop after pressing token 11 changes nothing, as the cone test
    // below shows.
    press(token(1), 10, 10);
    drop(token(5), w.markButtons[Screen], 20, 20);

    EXPECT_NE(fileBytes("plays.sit"), before);
    EXPECT_EQ(savedStyle(5), "1");
    EXPECT_EQ(w.model.details[5].style, "1");
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT") << "the step was just saved";
    EXPECT_EQ(token(5).Picture, "screen3");  // the screen picture with his number
    EXPECT_EQ(w.markButtons[Screen].BorderStyle, 1);
    EXPECT_EQ(w.selectedToken, 5);
    // Token 5 carries number 3, so the label and status text show the player's number, not the
    // token index.
    EXPECT_EQ(w.screenedPlayerLabel.Caption, "3");

    w.markButtons[Screen].mouseMove({0, 0, 10, 10});
    EXPECT_EQ(w.statusLine.Caption, "Click to remove the screen for step for player 3");

    // Dropped again on the same player: the screen goes, again saved at once.
    drop(token(5), w.markButtons[Screen], 20, 20);
    EXPECT_EQ(savedStyle(5), "0");
    EXPECT_EQ(token(5).Picture, w.ownPictures[5].Picture);
    EXPECT_EQ(w.markButtons[Screen].BorderStyle, 0);
    w.markButtons[Screen].mouseMove({0, 0, 10, 10});
    EXPECT_EQ(w.statusLine.Caption, "Click to add a screen for step for player 3");
}

TEST_F(PassOptionTest, ScreenRemovedFromAPlayerWithALineStyleLeavesOnlyTheArrowStyle)
{
    // The code is set straight in the model, so the drop below is the first screen action. It has
    // to take "01" as a screen already on: the result is the single digit "0", in the model and
    // the file.
    w.model.details[2].style = "01";
    press(token(1), 10, 10);
    drop(token(2), w.markButtons[Screen], 20, 20);

    EXPECT_EQ(w.model.details[2].style, "0");
    EXPECT_EQ(savedStyle(2), "0");
}

TEST_F(PassOptionTest, ScreenDroppedAfterPressingAConeDoesNothing)
{
    const std::string before = fileBytes("plays.sit");
    press(token(11), 10, 10);
    // A marker text: the hover at the end must leave it standing.
    w.setStatus("before");
    drop(token(5), w.markButtons[Screen], 20, 20);

    EXPECT_EQ(fileBytes("plays.sit"), before);
    EXPECT_EQ(w.model.details[5].style, "0");
    EXPECT_EQ(w.selectedToken, 11);
    EXPECT_EQ(w.markButtons[Screen].BorderStyle, 0);

    w.markButtons[Screen].mouseMove({0, 0, 10, 10});
    EXPECT_EQ(w.statusLine.Caption, "before") << "no player to name";
}

TEST_F(PassOptionTest, ScreenButtonClickAppliesToTheTokenLastPressedWhateverItsKind)
{
    press(token(12), 10, 10);
    clickOption(Screen);

    EXPECT_EQ(savedStyle(12), "1");
    EXPECT_EQ(w.markButtons[Screen].BorderStyle, 1);

    clickOption(Screen);
    EXPECT_EQ(savedStyle(12), "0");
    EXPECT_EQ(w.markButtons[Screen].BorderStyle, 0);
}

TEST_F(PassOptionTest, PassOptionStatusTextsFollowTheButtonsBorder)
{
    const struct {
        int button;
        const char* off;
        const char* on;
    } cases[] = {{ThirdPass, "Click to add a 3rd pass option for this step",
                  "Click to remove the 3rd pass option for this step"},
                 {SecondPass, "Click to add a 2nd pass option for this step",
                  "Click to remove the 2nd pass option for this step"}};
    for (const auto& c : cases) {
        Image& button = w.markButtons[c.button];
        button.mouseMove({0, 0, 10, 10});
        EXPECT_EQ(w.statusLine.Caption, c.off);
        // The click flips the border between the two hovers, so one button gives both texts.
        clickOption(c.button);
        button.mouseMove({0, 0, 10, 10});
        EXPECT_EQ(w.statusLine.Caption, c.on);
    }
}

} // namespace
} // namespace velkaro::testing
