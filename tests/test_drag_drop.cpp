#include "manipulation_fixture.h"

namespace velkaro::testing {
namespace {

using DragDropTest = ManipulationTest;

TEST_F(DragDropTest, PressStartsADragOfTheTokenAndReleasingInPlaceChangesNothing)
{
    Image& player = token(4);
    w.tokens[BallToken].Visible = false;
    const double left = player.Left, top = player.Top;

    press(player, 100, 120);
    EXPECT_EQ(platform.dragging, &player);
    EXPECT_EQ(w.selectedToken, 4);
    EXPECT_FALSE(w.benchLabel.Enabled);
    EXPECT_TRUE(w.tokens[BallToken].Visible) << "a press shows the ball";

    dragOver(player, player, 100, 120);
    drop(player, player, 100, 120);
    EXPECT_EQ(player.Left, left);
    EXPECT_EQ(player.Top, top);
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
    EXPECT_TRUE(w.benchLabel.Enabled);
}

TEST_F(DragDropTest, DropOnItsOwnPlaceMovesTokenAndLabelByThePointersTravel)
{
    Image& player = token(4);
    Label& label = w.uniformLabels[4];
    const double left = player.Left, top = player.Top;

    press(player, 100, 120);
    dragOver(player, player, 200, 120);
    EXPECT_EQ(w.editSaveButton.Caption, "SAVE");
    drop(player, player, 200, 120);

    EXPECT_EQ(player.Left, left + 100);
    EXPECT_EQ(player.Top, top);
    EXPECT_EQ(label.Left, player.Left);
    EXPECT_EQ(label.Top, player.Top);
    EXPECT_GT(label.zOrder, player.zOrder);
}

TEST_F(DragDropTest, DropOnAnotherTokenOrTheCourtCentresTheTokenUnderThePointerWhereverItWasGrabbed)
{
    const struct {
        const char* what;
        int dragged;
        int target;  // a token, or -1 for the court
        double grabX, grabY, dropX, dropY;
    } cases[] = {
        {"player on the ball", 4, BallToken, 30, 40, 100, 150},
        {"player on the court, grabbed at its corner", 4, -1, 0, 0, 2500, 1800},
        {"player on the court, grabbed inside", 4, -1, 300, 50, 2500, 1800},
        {"defender on the court", 8, -1, 10, 10, 1000, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Image& dragged = token(c.dragged);
        Control& target = c.target < 0 ? static_cast<Control&>(w.courtPanel) : token(c.target);
        // A drop point is inside the target: from a token's corner, or a place on the court.
        const double originX = c.target < 0 ? 0 : target.Left, originY = c.target < 0 ? 0 : target.Top;
        const double targetLeft = target.Left, targetTop = target.Top;

        press(dragged, c.grabX, c.grabY);
        dragOver(target, dragged, c.dropX, c.dropY);
        drop(target, dragged, c.dropX, c.dropY);

        EXPECT_EQ(dragged.Left + dragged.Width / 2, originX + c.dropX);
        EXPECT_EQ(dragged.Top + dragged.Height / 2, originY + c.dropY);
        EXPECT_EQ(target.Left, targetLeft);
        EXPECT_EQ(target.Top, targetTop);
        for (int k = 1; k <= 5; ++k) {
            EXPECT_EQ(w.uniformLabels[k].Left, token(k).Left) << "number label " << k;
            EXPECT_EQ(w.uniformLabels[k].Top, token(k).Top) << "number label " << k;
            EXPECT_GT(w.uniformLabels[k].zOrder, token(k).zOrder) << "the number stands in front of its player " << k;
        }
        EXPECT_TRUE(w.benchLabel.Enabled);
    }
}

TEST_F(DragDropTest, PressingANumberLabelDragsItsPlayer)
{
    Label& label = w.uniformLabels[3];
    press(label, 40, 60);
    EXPECT_EQ(platform.dragging, &token(3));
    EXPECT_EQ(w.selectedToken, 3);

    // Dropped back on the label itself: the player moves by the travel.
    const double left = token(3).Left;
    dragOver(label, token(3), 90, 60);
    drop(label, token(3), 90, 60);
    EXPECT_EQ(token(3).Left, left + 50);
    EXPECT_EQ(label.Left, token(3).Left);
}

TEST_F(DragDropTest, PlayerDraggedByItsNumberToTheCourtIsAChangeTheStepButtonsAskToSave)
{
    w.uniformNumbersBox.setValue(1);  // Uniform#: numbers instead of pictures
    Label& label = w.uniformLabels[4];
    ASSERT_TRUE(label.Visible);
    ASSERT_FALSE(token(4).Visible);

    // Only the label hears the drag pass over it; the hidden player hears nothing.
    press(label, 50, 50);
    dragOver(label, token(4), 50, 50, drag::enter);
    dragOver(label, token(4), 2000, 50, drag::leave);
    drop(w.courtPanel, token(4), 2500, 1800);

    EXPECT_EQ(token(4).Left + token(4).Width / 2, 2500);
    EXPECT_EQ(label.Left, token(4).Left);
    EXPECT_EQ(w.editSaveButton.Caption, "SAVE");
    w.stepForwardButton.click();
    EXPECT_EQ(platform.messageTexts(), std::vector<std::string>{"Do you want to save changes to the current play?"});
}

TEST_F(DragDropTest, StatusLineNamesTheTokenUnderThePointer)
{
    const std::vector<std::string> expected{
        "Basketball",       "Offensive Guard",   "Offensive Forward", "Offensive Center",  "Offensive Guard",
        "Offensive Forward", "Defensive Guard",  "Defensive Forward", "Defensive Center",  "Defensive Guard",
        "Defensive Forward", "Cone1",            "Cone2",             "Cone3",             "Ball",
        "Cone5",             "Cone6",            "Cone7",             "Cone8",             "Extra Ball/Pass 2",
        "Extra Ball/Pass 3"};
    for (int i = 0; i <= TokenMax; ++i) {
        token(i).mouseMove({0, 0, 10, 10});
        EXPECT_EQ(w.statusLine.Caption, expected[static_cast<size_t>(i)]) << "token " << i;
    }

    press(token(1), 10, 10);
    dragOver(w.uniformLabels[3], token(1), 10, 10);
    EXPECT_EQ(w.statusLine.Caption, "Offensive Center");
    dragOver(token(14), token(1), 10, 10);
    EXPECT_EQ(w.statusLine.Caption, "Ball");
}

TEST_F(DragDropTest, AnOptionButtonFramesTheTokenItIsCarriedOver)
{
    press(token(1), 10, 10);
    Image& option = w.markButtons[2];

    dragOver(token(2), option, 10, 10, drag::enter);
    EXPECT_EQ(token(2).BorderStyle, 1);
    dragOver(token(2), option, 10, 10, drag::leave);
    EXPECT_EQ(token(2).BorderStyle, 0);

    // The dragged token itself frames nothing.
    press(token(1), 10, 10);
    dragOver(token(2), token(1), 10, 10);
    EXPECT_EQ(token(2).BorderStyle, 0);

    // Frames go when the token is clicked, or when the pointer moves over the court.
    token(2).BorderStyle = token(3).BorderStyle = w.uniformLabels[3].BorderStyle = 1;
    token(2).click();
    EXPECT_EQ(token(2).BorderStyle, 0);
    w.courtPanel.mouseMove({0, 0, 100, 100});
    EXPECT_EQ(token(3).BorderStyle, 0);
    EXPECT_EQ(w.uniformLabels[3].BorderStyle, 0);
}

TEST_F(DragDropTest, PassOptionDroppedOnAPlayerRemovesItsFrameAndWarnsOfADuplicateNumber)
{
    // Player 4 wearing player 1's number is the duplicate.
    w.uniformNumbers[4] = 1;
    press(token(1), 10, 10);
    Image& option = w.markButtons[2];
    dragOver(token(5), option, 40, 40, drag::enter);
    drop(token(5), option, 40, 40);

    EXPECT_EQ(platform.messageTexts(), std::vector<std::string>{"A Player with the same number is already on the court"});
    EXPECT_EQ(token(5).BorderStyle, 0);
    EXPECT_EQ(token(SecondPassOptionToken).Left + token(SecondPassOptionToken).Width / 2, token(5).Left + 40);
}

TEST_F(DragDropTest, ReleasingATokenEnablesEveryToken)
{
    token(7).Enabled = false;
    token(0).mouseUp({mouse::left, 0, 0, 0});
    EXPECT_TRUE(token(7).Enabled);
}

// The court's keys: 1 to 5 pick a player by his number, B the ball; the arrows move the
// picked token like a drag, each move one edit of the history.
TEST_F(ManipulationTest, KeysPickAndMoveATokenAsOneUndoableEditEach)
{
    const double left = token(4).Left, top = token(4).Top;
    w.courtPanel.keyDown('2');  // player number 2 is token 4
    EXPECT_EQ(w.selectedToken, 4);
    EXPECT_EQ(w.statusLine.Caption, "Offensive Guard");
    EXPECT_FALSE(w.stepChanged());

    w.courtPanel.keyDown(keys::right);
    w.courtPanel.keyDown(keys::down + keys::shift);
    EXPECT_EQ(token(4).Left, left + 30);
    EXPECT_EQ(token(4).Top, top + 300);
    EXPECT_EQ(w.uniformLabels[4].Left, token(4).Left);  // the number label follows
    EXPECT_TRUE(w.stepChanged());
    EXPECT_EQ(w.mnuUndo.Caption, "Undo Move of Player 2");

    w.mnuUndo.choose();
    EXPECT_EQ(token(4).Top, top);
    EXPECT_EQ(token(4).Left, left + 30);
    w.mnuUndo.choose();
    EXPECT_EQ(token(4).Left, left);
    EXPECT_FALSE(w.stepChanged());
    w.mnuRedo.choose();
    EXPECT_EQ(token(4).Left, left + 30);

    // The ball, kept on the court at its edges; keys without a meaning do nothing.
    w.courtPanel.keyDown('B');
    for (int i = 0; i < 100; ++i)
        w.courtPanel.keyDown(keys::up + keys::shift);
    EXPECT_EQ(token(0).Top, 0);
    const double ballLeft = token(0).Left;
    w.courtPanel.keyDown('Q');
    w.courtPanel.keyDown(keys::enter);
    EXPECT_EQ(token(0).Left, ballLeft);
    EXPECT_EQ(w.selectedToken, 0);

    // Saved as a dragged token is.
    w.mnuSaveStep.choose();
    EXPECT_EQ(savedField("0:0:1", 6), "0");  // the ball's y in file units
}

// Tab and Shift+Tab step the pick through the tokens standing on the court, in token
// order, round from the last to the first; hidden tokens are passed over.
TEST_F(ManipulationTest, TabStepsThePickThroughTheTokensOnTheCourt)
{
    std::vector<int> onCourt;
    for (int i = 0; i <= TokenMax; ++i)
        if (token(i).Visible)
            onCourt.push_back(i);
    ASSERT_GE(onCourt.size(), 3u);
    ASSERT_LT(onCourt.size(), static_cast<size_t>(TokenCount)) << "the fixture hides some tokens";

    w.selectedToken = onCourt.back();
    for (size_t n = 0; n < onCourt.size(); ++n) {
        w.courtPanel.keyDown(keys::tab);
        EXPECT_EQ(w.selectedToken, onCourt[n]);
    }
    w.courtPanel.keyDown(keys::tab + keys::shift);
    EXPECT_EQ(w.selectedToken, onCourt[onCourt.size() - 2]);
    EXPECT_FALSE(w.stepChanged());
}

// Every image that acts on a click or a drop on itself takes the focus, so Space or
// Enter reaches it; pressing raises what a click raises.
TEST_F(ManipulationTest, EveryImageButtonIsATabStopAndPressesAsAClickDoes)
{
    for (const Control* c : w.controls()) {
        if (c->kind() != ControlKind::Image || c->parent == &w.courtPanel)
            continue;
        if (c->onClick || c->onDragDrop) {
            EXPECT_TRUE(c->TabStop) << c->displayName();
        }
    }
    ASSERT_EQ(w.markButtons[1].BorderStyle, 0);
    w.markButtons[1].press();  // the screen button, for the picked player
    EXPECT_EQ(w.markButtons[1].BorderStyle, 1);
    w.penTools[1].press();
    EXPECT_EQ(w.penTools[1].BorderStyle, 1);
}

} // namespace
} // namespace velkaro::testing
