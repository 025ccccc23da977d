/*
 * Checks the style selector window, which holds one token at a time and shows the arrow style
 * found in that token's style code. Loading a token fills the options without storing anything;
 * after that the holder is live, and choosing an option saves the step to the file at once.
 * Unloading drops the token, and a press on a token makes the holder live again.
 */
#include "manipulation_fixture.h"

#include "dialogs/style_holder.h"

namespace velkaro::testing {
namespace {

using StyleHolderTest = ManipulationTest;

// The selected arrow style option, -1 for none.
int selectedOption(StyleHolder& holder)
{
    // Returns the first option that is set, so a second one set by mistake would go unnoticed.
    for (int k = 0; k <= 2; ++k)
        if (holder.arrowStyleOptions[k].value())
            return k;
    return -1;
}

TEST_F(StyleHolderTest, LoadsHiddenOverTheCourtHoldingNoToken)
{
    ASSERT_FALSE(w.styleHolder);
    // Window and court are placed before loading because the holder takes its position from them
    // when it loads. Here its centre must come to 6000 across and 4520 down.
    w.Left = 1000;
    w.Top = 500;
    w.courtPanel.move(2000, 100);
    w.courtPanel.Width = 6000;
    w.courtPanel.Height = 5000;
    StyleHolder& holder = loadStyleHolder(w);

    EXPECT_EQ(holder.Caption, "Style Selector");
    EXPECT_FALSE(holder.Visible);
    EXPECT_EQ(holder.tokenIndexLabel.Caption, "0");
    EXPECT_FALSE(holder.styleLive);
    // Centred across the court panel on the screen, 1420 twips below its middle.
    EXPECT_EQ(holder.Left + holder.Width / 2, 1000 + 2000 + 3000);
    EXPECT_EQ(holder.Top + holder.Height / 2, 500 + 100 + 2500 + 1420);
    EXPECT_EQ(&loadStyleHolder(w), &holder) << "loaded once";
}

TEST_F(StyleHolderTest, LoadTokenStyleSelectsTheArrowStyleOfTheTokensCodeWithoutSaving)
{
    // The last digit of the trimmed code decides, so "31" gives 1 and "10" gives 0; an empty code
    // counts as 0. The rows depend on their order: "7" is out of range and keeps the 1 selected by
    // "31".
    const struct {
        const char* code;
        int option;  // expected selection; the previous one stays for a digit outside 0..2
        int screenBorder;
    } cases[] = {{"", 0, 0}, {" 1 ", 1, 1}, {"01", 1, 1}, {"2", 2, 0}, {"31", 1, 1}, {"7", 1, 1}, {"10", 0, 0}};
    const std::string file = fileBytes("plays.sit");
    // Differs from the loaded token 9, so the style must come from the token passed in, not from
    // the selected one.
    w.selectedToken = 3;
    for (const auto& c : cases) {
        w.model.details[9].style = c.code;
        loadTokenStyle(w, 9);
        StyleHolder& holder = *loadedStyleHolder(w);
        EXPECT_EQ(selectedOption(holder), c.option) << "code '" << c.code << "'";
        EXPECT_EQ(w.markButtons[1].BorderStyle, c.screenBorder) << "code '" << c.code << "'";
        EXPECT_EQ(holder.tokenIndexLabel.Caption, "9");
        EXPECT_TRUE(holder.styleLive);
        EXPECT_EQ(w.model.details[9].style, c.code) << "filling the holder stores nothing";
    }
    EXPECT_EQ(fileBytes("plays.sit"), file);
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
}

TEST_F(StyleHolderTest, LoadTokenStyleShowsTheNumberOfTheSelectedPlayerOnly)
{
    w.screenedPlayerLabel.Caption = "";
    // The order matters: selected tokens 0 and 12 are expected to leave the "3" shown for token 5.
    // Token 0 is loaded in all rows, so the label depends on the selection alone.
    for (auto [selected, shown] : {std::pair{2, "4"}, std::pair{5, "3"}, std::pair{0, "3"}, std::pair{12, "3"}}) {
        w.selectedToken = selected;
        loadTokenStyle(w, 0);
        EXPECT_EQ(w.screenedPlayerLabel.Caption, shown) << "selected token " << selected;
    }
}

TEST_F(StyleHolderTest, ChangingTheArrowStyleOfAHeldTokenSavesTheStepAtOnce)
{
    w.model.details[3].style = "21";  // line style 2, screen
    loadTokenStyle(w, 3);
    ASSERT_EQ(w.editSaveButton.Caption, "EDIT");

    // The holder is live here, so setting the option writes the step without a click on the save
    // button. The caption stays "EDIT" because no unsaved change remains.
    loadedStyleHolder(w)->arrowStyleOptions[2].setValue(true);
    EXPECT_EQ(savedStyle(3), "2") << "the line style digit is dropped";
    EXPECT_EQ(w.model.details[3].style, "2");
    EXPECT_EQ(w.markButtons[1].BorderStyle, 0);
    EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
}

TEST_F(StyleHolderTest, ReloadedHolderHoldsNoTokenSoAScreenClickStoresNothing)
{
    loadTokenStyle(w, 4);
    unloadStyleHolder(w);
    // Token 0 is what a newly loaded holder shows, so the index alone does not tell whether a
    // token is held; styleLive does.
    EXPECT_EQ(shownToken(w), 0);
    EXPECT_FALSE(loadedStyleHolder(w)->styleLive);

    const std::string file = fileBytes("plays.sit");
    // Cleared first so that the border set by the click can be seen. The click may change the
    // screen mark, but neither the style of token 0 nor the file.
    w.markButtons[1].BorderStyle = 0;
    clickOption(1);
    EXPECT_EQ(w.markButtons[1].BorderStyle, 1);
    EXPECT_EQ(w.model.details[0].style, "0");
    EXPECT_EQ(fileBytes("plays.sit"), file);

    // The next press makes it live again.
    press(token(1), 10, 10);
    EXPECT_EQ(shownToken(w), 1);
    EXPECT_TRUE(loadedStyleHolder(w)->styleLive);
}

} // namespace
} // namespace velkaro::testing
