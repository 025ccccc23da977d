#include "manipulation_fixture.h"

#include "dialogs/style_holder.h"

namespace velkaro::testing {
namespace {

using StyleHolderTest = ManipulationTest;

// The selected arrow style option, -1 for none.
int selectedOption(StyleHolder& holder)
{
    for (int k = 0; k <= 2; ++k)
        if (holder.Option3D1[k].value())
            return k;
    return -1;
}

TEST_F(StyleHolderTest, LoadsHiddenOverTheCourtHoldingNoToken)
{
    ASSERT_FALSE(w.frmScale);
    w.Left = 1000;
    w.Top = 500;
    w.panelField.move(2000, 100);
    w.panelField.Width = 6000;
    w.panelField.Height = 5000;
    StyleHolder& holder = loadStyleHolder(w);

    EXPECT_EQ(holder.Caption, "Style Selector");
    EXPECT_FALSE(holder.Visible);
    EXPECT_EQ(holder.lblIndex.Caption, "0");
    EXPECT_EQ(holder.StyleLive(), "");
    // Centred across the court panel on the screen, 1420 twips below its middle.
    EXPECT_EQ(holder.Left + holder.Width / 2, 1000 + 2000 + 3000);
    EXPECT_EQ(holder.Top + holder.Height / 2, 500 + 100 + 2500 + 1420);
    EXPECT_EQ(&loadStyleHolder(w), &holder) << "loaded once";
}

TEST_F(StyleHolderTest, LoadattributesSelectsTheArrowStyleOfTheTokensCodeWithoutSaving)
{
    const struct {
        const char* code;
        int option;  // expected selection; the previous one stays for a digit outside 0..2
        int screenBorder;
    } cases[] = {{"", 0, 0}, {" 1 ", 1, 1}, {"01", 1, 1}, {"2", 2, 0}, {"31", 1, 1}, {"7", 1, 1}, {"10", 0, 0}};
    const std::string file = fileBytes("plays.sit");
    w.SelectedToken() = "3";
    for (const auto& c : cases) {
        w.model.TokenAttr[9][1] = c.code;
        loadattributes(w, 9);
        StyleHolder& holder = *w.frmScale;
        EXPECT_EQ(selectedOption(holder), c.option) << "code '" << c.code << "'";
        EXPECT_EQ(w.imgOptions[1].BorderStyle, c.screenBorder) << "code '" << c.code << "'";
        EXPECT_EQ(holder.lblIndex.Caption, "9");
        EXPECT_EQ(holder.StyleLive(), "Y");
        EXPECT_EQ(w.model.TokenAttr[9][1], c.code) << "filling the holder stores nothing";
    }
    EXPECT_EQ(fileBytes("plays.sit"), file);
    EXPECT_EQ(w.EditMode(), "EDIT");
}

TEST_F(StyleHolderTest, LoadattributesShowsTheNumberOfTheSelectedPlayerOnly)
{
    w.lblSelected.Caption = "";
    for (auto [selected, shown] : {std::pair{"2", "4"}, std::pair{"5", "3"}, std::pair{"0", "3"}, std::pair{"12", "3"}}) {
        w.SelectedToken() = selected;
        loadattributes(w, 0);
        EXPECT_EQ(w.lblSelected.Caption, shown) << "SelectedToken " << selected;
    }
}

TEST_F(StyleHolderTest, ChangingTheArrowStyleOfAHeldTokenSavesTheStepAtOnce)
{
    w.model.TokenAttr[3][1] = "21";  // line style 2, screen
    loadattributes(w, 3);
    ASSERT_EQ(w.EditMode(), "EDIT");

    w.frmScale->Option3D1[2].setValue(true);
    EXPECT_EQ(savedStyle(3), "2") << "the line style digit is dropped";
    EXPECT_EQ(w.model.TokenAttr[3][1], "2");
    EXPECT_EQ(w.imgOptions[1].BorderStyle, 0);
    EXPECT_EQ(w.EditMode(), "EDIT");
}

TEST_F(StyleHolderTest, ReloadedHolderHoldsNoTokenSoAScreenClickStoresNothing)
{
    loadattributes(w, 4);
    unloadStyleHolder(w);
    EXPECT_EQ(shownToken(w), 0);
    EXPECT_EQ(w.frmScale->StyleLive(), "");

    const std::string file = fileBytes("plays.sit");
    w.imgOptions[1].BorderStyle = 0;
    clickOption(1);
    EXPECT_EQ(w.imgOptions[1].BorderStyle, 1);
    EXPECT_EQ(w.model.TokenAttr[0][1], "0");
    EXPECT_EQ(fileBytes("plays.sit"), file);

    // The next press makes it live again.
    press(token(1), 10, 10);
    EXPECT_EQ(shownToken(w), 1);
    EXPECT_EQ(w.frmScale->StyleLive(), "Y");
}

} // namespace
} // namespace velkaro::testing
