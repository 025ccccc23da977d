/*
 * These tests check which court tokens a play shows and which picture a token carries. The first
 * fixture sets counts, options and style codes straight on the window and model, calls
 * showCourtTokens with 0 for players or 1 for cones and extra balls, then reads the controls back.
 * The second writes a play file, starts the window on it and drives the step list, the step
 * buttons and start-up, expecting the shown step's own marks. Both rely on the play file being
 * written before the window starts.
 */
#include "window_fixture.h"

#include "app/startup.h"
#include "court/court_view.h"
#include "model/tokens.h"
#include "storage/playbook_format.h"

#include <set>

namespace velkaro::testing {
namespace {

// Drives showCourtTokens directly. The handlers are kept out of the way, so what a test reads back
// comes from its explicit call and not from a control reacting to the setup.
class ShowCourtTokensTest : public WindowTest {
protected:
    void SetUp() override
    {
        // The file has to be in place before start(), which brings the window up on it.
        writeLines("plays.sit", {"Team", "-1:0:7|1| 0| 0|Box| 5| 0|", "0:0:7|1|0|Box|Start|"});
        start();
    }

    // Sets the counts and options without running their own handlers.
    void setPlay(int players, int cones, int showDefense, int uniform)
    {
        // Each handler is parked, cleared and put back around the change. Moving a callable out
        // does not promise to leave the source empty, so the nullptr assignment is what keeps
        // setValue from calling it.
        for (auto [box, value] : {std::pair{&w.showDefenseBox, showDefense}, std::pair{&w.uniformNumbersBox, uniform}}) {
            auto handler = std::move(box->onClick);
            box->onClick = nullptr;
            box->setValue(value);
            box->onClick = std::move(handler);
        }
        // The list index doubles as the count: index 3 in playersBox means three players, and -1
        // in conesBox means nothing is selected.
        for (auto [list, index] : {std::pair{&w.playersBox, players}, std::pair{&w.conesBox, cones}}) {
            auto handler = std::move(list->onClick);
            list->onClick = nullptr;
            list->setListIndex(index);
            list->onClick = std::move(handler);
        }
    }

    // Resets every token to "0" before applying the given codes, so an empty list clears all marks
    // and codes from an earlier call never linger.
    void setStyles(std::initializer_list<std::pair<int, const char*>> styles)
    {
        for (TokenDetails& token : w.model.details)
            token.style = "0";
        for (auto [token, code] : styles)
            w.model.details[static_cast<size_t>(token)].style = code;
    }

    // Both ends of the range are included.
    std::set<int> visibleTokens(int from, int to)
    {
        std::set<int> shown;
        for (int i = from; i <= to; ++i)
            if (w.tokens[i].Visible)
                shown.insert(i);
        return shown;
    }

    // Labels share the index of the player token they stand for, not the printed number: two
    // players give labels 1 and 4.
    std::set<int> visibleNumberLabels()
    {
        std::set<int> shown;
        for (int k = 1; k <= 5; ++k)
            if (w.uniformLabels[k].Visible)
                shown.insert(k);
        return shown;
    }
};

TEST_F(ShowCourtTokensTest, PlayersFollowTheCountTheShowOrderAndTheOptions)
{
    // Players appear in the order 1, 4, 5 and then 2, 3, and a defender's token is the player's
    // index plus 5. With two players, defense and uniform numbers on, tokens 1 and 4 give way to
    // labels 1 and 4, while defenders 6 and 9 stay.
    const struct {
        int players, showDefense, uniform;
        std::set<int> tokens, labels;
    } cases[] = {
        {0, 1, 0, {}, {}},
        {3, 1, 0, {1, 4, 5, 6, 9, 10}, {}},
        {3, 0, 0, {1, 4, 5}, {}},
        {5, 0, 0, {1, 2, 3, 4, 5}, {}},
        {2, 1, 1, {6, 9}, {1, 4}},
        {5, 1, 1, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.players << " players, defense " << c.showDefense << ", uniform "
                                        << c.uniform);
        // Start from the opposite of every expectation so nothing passes by leftover state.
        for (int i = 1; i <= 10; ++i)
            w.tokens[i].Visible = !c.tokens.count(i);
        for (int k = 1; k <= 5; ++k)
            w.uniformLabels[k].Visible = !c.labels.count(k);
        setPlay(c.players, 0, c.showDefense, c.uniform);

        showCourtTokens(w, 0);

        EXPECT_EQ(visibleTokens(1, 10), c.tokens);
        EXPECT_EQ(visibleNumberLabels(), c.labels);
    }
}

TEST_F(ShowCourtTokensTest, PlayersLeaveTheBallAndTheConesAlone)
{
    // Zero players and zero cones are chosen on purpose: token 12 is a cone that a cone update
    // would hide, so its staying visible shows that argument 0 leaves cones untouched.
    setPlay(0, 0, 1, 0);
    for (bool ballShown : {true, false}) {
        w.tokens[0].Visible = ballShown;
        w.tokens[12].Visible = true;
        showCourtTokens(w, 0);
        EXPECT_EQ(w.tokens[0].Visible, ballShown);
        EXPECT_TRUE(w.tokens[12].Visible);
    }
}

TEST_F(ShowCourtTokensTest, ScreenPictureOnlyForShownPlayersWithCodeOne)
{
    // Codes are compared whole, so "11" on token 1 is not a screen. Token 3 has the right code but
    // is hidden, and keeps its plain picture.
    setPlay(2, 0, 0, 0);
    // Player number 2 is token 4; token 3 (number 5) is not shown with two players.
    setStyles({{4, "1"}, {3, "1"}, {1, "11"}});
    showCourtTokens(w, 0);
    EXPECT_EQ(w.tokens[4].Picture, "screen2");
    EXPECT_EQ(w.tokens[1].Picture, "player1");
    EXPECT_EQ(w.tokens[3].Picture, "player5");
    EXPECT_FALSE(w.tokens[3].Visible);

    // The next step without the screen gets the numbered picture back.
    setStyles({});
    // Pictures persist between calls, so this one must write the plain picture back; otherwise
    // token 4 would keep "screen2".
    showCourtTokens(w, 0);
    EXPECT_EQ(w.tokens[4].Picture, "player2");
}

TEST_F(ShowCourtTokensTest, PassOptionBallOnAPlayerGoesBehindHisNumberedPicture)
{
    setPlay(5, 0, 0, 0);
    Image& receiver = w.tokens[3];  // number 5
    Image& option = w.tokens[19];
    // Spreads the players 600 apart, which puts the receiver, token 3, at Left 1800. This must
    // come before the option is placed, because that position is computed from the receiver's.
    for (int k = 1; k <= 5; ++k)
        w.tokens[k].move(600.0 * k, 1000);
    // Subtracting half the option's size from the receiver's centre makes the two centres
    // coincide, whatever their sizes.
    option.move(receiver.Left + receiver.Width / 2 - option.Width / 2, receiver.Top + receiver.Height / 2 - option.Height / 2);
    setStyles({{19, "2"}});
    showCourtTokens(w, 0);
    EXPECT_EQ(receiver.Picture, "option5");
    // The player must be stacked in front, so that the ball does not cover his number.
    EXPECT_GT(receiver.zOrder, option.zOrder);
    EXPECT_EQ(w.tokens[1].Picture, "player1");

    // Off the player, or switched off, the ball leaves his picture alone.
    option.move(receiver.Left + receiver.Width + 10, receiver.Top);
    showCourtTokens(w, 0);
    EXPECT_EQ(receiver.Picture, "player5");
    // The ball is back over the player, which leaves the code "0" as the only reason for the plain
    // picture.
    option.move(receiver.Left, receiver.Top);
    setStyles({{19, "0"}});
    showCourtTokens(w, 0);
    EXPECT_EQ(receiver.Picture, "player5");
}

TEST_F(ShowCourtTokensTest, ConesAndExtraBallsFollowTheCountAndThePassOptionCodes)
{
    // Cones fill tokens from 11 upward, so 8 cones end at 18 and 10 reach 20. Tokens 19 and 20
    // also appear when their code is exactly "2"; "02" and "12" do not count. The border follows
    // the code and not visibility: 9 cones show token 19 with border 0. A count of -1 acts like no
    // cones.
    const struct {
        int cones;
        const char* second;  // code of token 19
        const char* third;   // code of token 20
        std::set<int> tokens;
        int secondBorder, thirdBorder;
    } cases[] = {
        {0, "0", "0", {}, 0, 0},
        {3, "0", "0", {11, 12, 13}, 0, 0},
        {8, "2", "0", {11, 12, 13, 14, 15, 16, 17, 18, 19}, 1, 0},
        {9, "0", "0", {11, 12, 13, 14, 15, 16, 17, 18, 19}, 0, 0},
        {10, "0", "0", {11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 0, 0},
        {3, "0", "2", {11, 12, 13, 20}, 0, 1},
        {0, "2", "2", {19, 20}, 1, 1},
        {0, "02", "12", {}, 0, 0},
        {-1, "2", "0", {19}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cones << " cones, codes " << c.second << "/" << c.third);
        for (int i = 11; i <= 20; ++i)
            w.tokens[i].Visible = !c.tokens.count(i);
        // Button 2 goes with token 19 and button 0 with token 20. Each starts at the opposite of
        // its expected border, so a call that leaves it alone fails.
        w.markButtons[2].BorderStyle = 1 - c.secondBorder;
        w.markButtons[0].BorderStyle = 1 - c.thirdBorder;
        setPlay(5, c.cones, 1, 0);
        setStyles({{19, c.second}, {20, c.third}});

        showCourtTokens(w, 1);

        EXPECT_EQ(visibleTokens(11, 20), c.tokens);
        EXPECT_EQ(w.markButtons[2].BorderStyle, c.secondBorder);
        EXPECT_EQ(w.markButtons[0].BorderStyle, c.thirdBorder);
    }
}

TEST_F(ShowCourtTokensTest, OtherArgumentsChangeNothing)
{
    // With all counts at zero, running either the player or the cone branch would hide token 1 or
    // token 11, so both staying visible proves that neither ran.
    setPlay(0, 0, 0, 0);
    w.tokens[1].Visible = true;
    w.tokens[11].Visible = true;
    showCourtTokens(w, 2);
    showCourtTokens(w, -1);
    EXPECT_TRUE(w.tokens[1].Visible);
    EXPECT_TRUE(w.tokens[11].Visible);
}

} // namespace
} // namespace velkaro::testing

namespace velkaro::testing {
namespace {

// Each step's tokens stand apart at their design places; `marks` gives the style codes.
std::string markedStep(long play, long index, const std::string& name,
                       std::initializer_list<std::pair<int, const char*>> marks)
{
    StepLineData line;
    line.stepIndex = index;
    line.playNumber = play;
    // The stored index counts from 0 and the caption from 1, so index 1 is captioned "2".
    line.stepCaption = std::to_string(index + 1);
    line.name = name;
    // TokenMax is itself a valid index, hence <=. Every step lies 20 units lower than the one
    // before, so index 2 is shifted by 40 and moving between steps really moves the tokens.
    for (size_t i = 0; i <= TokenMax; ++i) {
        line.x[i] = static_cast<long>(TokenDesigns[i].left);
        line.y[i] = static_cast<long>(TokenDesigns[i].top) + 20 * static_cast<long>(index);
    }
    line.styles.fill("0");
    for (auto [token, code] : marks)
        line.styles[static_cast<size_t>(token)] = code;
    return buildStepLine(line);
}

// The steps argument is a count, not a last index, and should equal the number of markedStep lines
// that follow the header.
std::string markedHeader(long play, long steps, const std::string& name)
{
    HeaderData h;
    h.playNumber = play;
    h.stepCount = steps;
    h.name = name;
    h.styles.fill("0");
    return buildHeaderLine(h);
}

// Horns: player 5 (token 3) screens in step 2. Flex: player 4 (token 2) screens and the
// second pass option is out in step 3; player 1 screens in step 4.
class StepMarksTest : public WindowTest {
protected:
    void SetUp() override
    {
        // Each header is followed directly by its own steps. The play box is indexed by position
        // in this list, so Flex is index 1 although its play number is 4.
        writeLines("plays.sit", {"Team", markedHeader(1, 3, "Horns"), markedStep(1, 0, "Horns", {}),
                                 markedStep(1, 1, "Horns", {{3, "1"}}), markedStep(1, 2, "Horns", {}),
                                 markedHeader(4, 4, "Flex"), markedStep(4, 0, "Flex", {}),
                                 markedStep(4, 1, "Flex", {}), markedStep(4, 2, "Flex", {{2, "1"}, {19, "2"}}),
                                 markedStep(4, 3, "Flex", {{1, "1"}})});
        start();
        w.speedBar.setValue(2);
    }

    // Takes token indices and looks up the printed number, so {2} expects "screen4" on token 2.
    // All five players are checked, which also catches a mark left over from another step.
    void expectScreens(std::set<int> screening)
    {
        for (int k = 1; k <= 5; ++k) {
            const std::string number = std::to_string(UniformNumber[static_cast<size_t>(k)]);
            EXPECT_EQ(w.tokens[k].Picture, (screening.count(k) ? "screen" : "player") + number) << k;
        }
    }

    // The ball and its button border must agree, so both are checked together.
    void expectSecondPassOption(bool out)
    {
        EXPECT_EQ(w.tokens[SecondPassOptionToken].Visible, out);
        EXPECT_EQ(w.markButtons[2].BorderStyle, out ? 1 : 0);
    }
};

TEST_F(StepMarksTest, StepListShowsTheChosenStepsOwnMarks)
{
    w.stepList.setListIndex(1);  // Horns step 2
    expectScreens({3});
    // Step 3 has no marks, so the screen from step 2 must be gone.
    w.stepList.setListIndex(2);
    expectScreens({});

    w.playBox.setListIndex(1);  // Flex
    w.stepList.setListIndex(2);
    expectScreens({2});
    expectSecondPassOption(true);
    w.stepList.setListIndex(3);
    expectScreens({1});
    expectSecondPassOption(false);
}

TEST_F(StepMarksTest, StepButtonsEndOnTheStepsOwnMarks)
{
    w.stepList.setListIndex(1);
    // The marks are checked as soon as click() returns, so the move must have finished by then and
    // the list selection must have followed it.
    w.stepBackButton.click();  // Horns step 1
    EXPECT_EQ(w.stepList.listIndex(), 0);
    expectScreens({});
    w.stepForwardButton.click();
    expectScreens({3});

    w.playBox.setListIndex(1);  // Flex
    w.stepList.setListIndex(1);
    w.stepForwardButton.click();  // to step 3
    expectScreens({2});
    expectSecondPassOption(true);
    w.stepForwardButton.click();  // to step 4
    expectScreens({1});
    expectSecondPassOption(false);
}

TEST_F(StepMarksTest, StartUpShowsTheFirstStepsMarks)
{
    // Replaces the plays the fixture's window has already started with; only a window started
    // afterwards shows this one.
    writeLines("plays.sit", {"Team", markedHeader(4, 1, "Flex"), markedStep(4, 0, "Flex", {{2, "1"}, {19, "2"}})});
    HeadlessPlatform again;
    RecordingCanvas canvas2;
    // Declared last, so it is destroyed before the platform and canvas it was given.
    WiredWindow restarted{again, canvas2};
    // No step is selected afterwards, so start-up alone must apply the first step's marks.
    startUp(restarted);
    EXPECT_EQ(restarted.tokens[2].Picture, "screen4");
    EXPECT_TRUE(restarted.tokens[SecondPassOptionToken].Visible);
    EXPECT_EQ(restarted.markButtons[2].BorderStyle, 1);
}

} // namespace
} // namespace velkaro::testing
