/*
 * Clicks the Reset and Players buttons of a main window that has a small three-step playbook
 * loaded, and checks messages, captions and visible controls. Modal forms are answered by actions
 * queued in platform.modalActions before the click that opens them; each action receives the form
 * and presses one of its buttons to end it. Start-up messages are cleared first, so what a test
 * finds comes from its own clicks.
 */
#include "window_fixture.h"

#include "dialogs/style_holder.h"
#include "editing/command_buttons.h"
#include "model/tokens.h"

namespace velkaro::testing {
namespace {

const char* const FirstStepHint =
    "If you want to set the original (starting) play formations you must start with step 1 selected.";

class ResetPlayersTest : public WindowTest {
protected:
    void SetUp() override
    {
        // The header line announces 3 steps and a player count of 5, followed by one line for each
        // step, numbered from 0.
        writeLines("plays.sit", {
                                    "Coach Book",
                                    "-1:0:1|3| 1| 0|Box| 5| 0|",
                                    "0:0:1|1|0|Box|Start|1530|2580|1800|2940|",
                                    "1:0:1|2|0|Box||1600|2600|1900|2900|",
                                    "2:0:1|3|0|Box||1700|2700|2000|2800|",
                                });
        start();
        platform.messages.clear();
    }

    // Runs Reset and cancels the selector.
    void resetAndCancel()
    {
        // Queued before the click, because the selector is shown and answered while click runs.
        // The cast to a reference throws if another form appears.
        platform.modalActions.push_back([](Form& form) { dynamic_cast<StyleHolder&>(form).formationCancelButton.click(); });
        w.resetButton.click();
    }
};

TEST_F(ResetPlayersTest, FirstStepHintComesOncePerRunAndOnlyAwayFromStepOne)
{
    // Indexes count from 0, so index 0 is step one. The first reset at index 2 brings the hint;
    // the later ones at 1 and 2 stay silent because it has been shown.
    const struct {
        int step;
        bool hint;
    } resets[] = {{0, false}, {2, true}, {1, false}, {2, false}, {0, false}};
    for (const auto& r : resets) {
        w.stepList.setListIndex(r.step);
        platform.messages.clear();
        resetAndCancel();
        EXPECT_EQ(platform.messageTexts(), r.hint ? std::vector<std::string>{FirstStepHint} : std::vector<std::string>{})
            << "reset at step " << r.step;
    }
    EXPECT_TRUE(w.formationHintShown);
}

TEST_F(ResetPlayersTest, SelectorIsAFreshFrmScaleShownModallyAndGoneAfterwards)
{
    // Gives the holder a live token first, so the checks inside the selector can tell a fresh form
    // from the one used before.
    loadTokenStyle(w, 3);
    ASSERT_TRUE(loadedStyleHolder(w)->styleLive);

    platform.modalActions.push_back([&](Form& form) {
        auto& selector = dynamic_cast<StyleHolder&>(form);
        EXPECT_EQ(&selector, w.styleHolder.get());
        EXPECT_EQ(selector.Caption, "Formation Selector");
        EXPECT_EQ(selector.Width, 5040);
        EXPECT_TRUE(selector.formationPanel.Visible);
        EXPECT_EQ(selector.shownToken(), 0) << "reloaded, holding no token";
        EXPECT_FALSE(selector.styleLive);
        selector.formationCancelButton.click();
    });
    w.resetButton.click();

    EXPECT_EQ(w.editSaveButton.Caption, "SAVE");
    // The holder comes back empty, its formation panel hidden.
    StyleHolder& holder = loadStyleHolder(w);
    EXPECT_FALSE(holder.formationPanel.Visible);
    EXPECT_EQ(holder.shownToken(), 0);
    EXPECT_FALSE(holder.styleLive);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(ResetPlayersTest, PlayersSwitchesBetweenNotesAndTheCountLists)
{
    Control* counts[] = {&w.playersBox, &w.conesBox, &w.playersLabel, &w.conesLabel};
    // Both start opposite to what the first click has to set, so the checks cannot pass on an
    // unchanged window.
    w.lineControlsFrame.Visible = true;
    w.notesLabel.Visible = false;

    w.playersButton.click();
    EXPECT_EQ(w.playersButton.Caption, "Notes");
    EXPECT_EQ(w.notesLabel.Caption, "Players/Cones Display");
    EXPECT_FALSE(w.lineControlsFrame.Visible);
    EXPECT_TRUE(w.notesLabel.Visible);
    for (Control* c : counts)
        EXPECT_TRUE(c->Visible) << c->displayName();
    // The notes move below the count lists.
    EXPECT_GT(w.notesBox.Top, w.conesBox.Top + w.conesBox.Height);

    w.playersButton.click();
    EXPECT_EQ(w.playersButton.Caption, "Players");
    EXPECT_EQ(w.notesLabel.Caption, "Notes") << "no colon after the toggle";
    EXPECT_TRUE(w.notesLabel.Visible);
    EXPECT_TRUE(w.notesBox.Visible);
    for (Control* c : counts)
        EXPECT_FALSE(c->Visible) << c->displayName();
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(ResetPlayersTest, ChosenPlayerCountShowsWithTheNextSave)
{
    w.playersButton.click();
    w.playersBox.setListIndex(3);
    for (int k = 1; k <= 5; ++k)
        EXPECT_TRUE(w.tokens[k].Visible) << "no effect before the next save, player " << k;

    commandButtonClicked(w, Command::SaveStep);
    w.stepList.setListIndex(1);
    for (int n = 1; n <= 5; ++n) {
        // ShowOrder is indexed from 0, so the n-th player to appear is at n - 1, and its defender
        // is five tokens on. With 3 chosen, n of 1 to 3 are visible and 4 and 5 hidden.
        const int k = ShowOrder[static_cast<size_t>(n - 1)];
        EXPECT_EQ(w.tokens[k].Visible, n <= 3) << "player " << n;
        EXPECT_EQ(w.tokens[k + 5].Visible, n <= 3) << "defender of player " << n;
    }
    EXPECT_EQ(w.playersBox.listIndex(), 3);
}

} // namespace
} // namespace velkaro::testing
