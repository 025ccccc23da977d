#include "court/court_view.h"

#include "window/main_window.h"
#include "court/court_drawing.h"
#include "model/tokens.h"

#include <algorithm>
#include <string>

namespace velkaro {

namespace {

// Tokens 11..20: cones 1..10, the last two doubling as the extra pass-option balls.
constexpr int FirstConeToken = TokenMax - 10;
constexpr int ConeCount = 10;

const std::string PassOptionPicture = "option";

// Whether a pass option ball of this step stands with its centre on the player.
bool passOptionOn(MainWindow& w, const Control& player)
{
    for (int option : {SecondPassOptionToken, ThirdPassOptionToken}) {
        const Control& ball = w.imgInfielder[option];
        if (w.model.TokenAttr[static_cast<size_t>(option)][1] != "2")
            continue;
        const double x = ball.Left + ball.Width / 2, y = ball.Top + ball.Height / 2;
        if (x > player.Left && x < player.Left + player.Width && y > player.Top && y < player.Top + player.Height)
            return true;
    }
    return false;
}

void showPlayers(MainWindow& w)
{
    for (int i = 1; i <= TokenMax - 10; ++i)
        w.imgInfielder[i].Visible = false;
    for (int k = 1; k <= 5; ++k)
        w.lblFielder[k].Visible = false;

    const int players = std::clamp(w.cmbNumber[0].listIndex(), 0, static_cast<int>(ShowOrder.size()));
    const bool numbers = w.chkQuiz1[UniformNumbersBox].value() == Checked;
    const bool defense = w.chkQuiz1[ShowDefenseBox].value() == Checked;
    for (int n = 0; n < players; ++n) {
        const int k = ShowOrder[static_cast<size_t>(n)];
        if (numbers)
            w.lblFielder[k].Visible = true;
        else
            w.imgInfielder[k].Visible = true;
        if (defense)
            w.imgInfielder[k + 5].Visible = true;
    }

    // A screen in this step shows on the player's own token, and so does a pass
    // option ball resting on him (it goes behind him); both keep his number.
    for (int k = 1; k <= 5; ++k)
        w.imgInfielder[k].Picture = w.imgBlock[k].Picture;
    for (int n = 0; n < players; ++n) {
        const int k = ShowOrder[static_cast<size_t>(n)];
        const std::string number = std::to_string(UniformNumber[static_cast<size_t>(k)]);
        Image& player = w.imgInfielder[k];
        if (w.model.TokenAttr[static_cast<size_t>(k)][1] == "1") {
            player.Picture = w.imgBlock[0].Picture + number;
        } else if (passOptionOn(w, player)) {
            player.Picture = PassOptionPicture + number;
            player.bringToFront();
        }
    }
}

void showCones(MainWindow& w)
{
    const int cones = std::clamp(w.cmbNumber[1].listIndex(), 0, ConeCount);
    for (int c = 1; c <= ConeCount; ++c)
        w.imgInfielder[FirstConeToken + c].Visible = c <= cones;

    w.imgOptions[2].BorderStyle = 0;
    w.imgOptions[0].BorderStyle = 0;
    // The extra balls stand on the court in steps that use them as pass options;
    // with a cone count of 9 or 10 they are shown as cones anyway.
    if (w.model.TokenAttr[ThirdPassOptionToken][1] == "2") {
        w.imgInfielder[ThirdPassOptionToken].Visible = true;
        w.imgOptions[0].BorderStyle = 1;
    } else if (cones != 10) {
        w.imgInfielder[ThirdPassOptionToken].Visible = false;
    }
    if (w.model.TokenAttr[SecondPassOptionToken][1] == "2") {
        w.imgInfielder[SecondPassOptionToken].Visible = true;
        w.imgOptions[2].BorderStyle = 1;
    } else if (cones < 9) {
        w.imgInfielder[SecondPassOptionToken].Visible = false;
    }
}

} // namespace

void MakeCourt(MainWindow& w)
{
    const double width = w.panelField.Width;
    const double height = w.panelField.Height;
    w.panelField.Picture.clear();
    w.court.resize(width, height);
    w.court.setBackColour(w.panelField.BackColor);
    w.court.clear();
    drawCourt(w.court, width, height, w.chkQuiz1[FullCourtBox].value() == Checked);
}

CourtScene courtScene(MainWindow& w)
{
    CourtScene scene{w.panelField.Width, w.panelField.Height, w.court.backColour(), w.court.drawn(), {}};
    for (int i = 0; i <= TokenMax; ++i)
        if (w.imgInfielder[i].Visible)
            scene.tokens.push_back(&w.imgInfielder[i]);
    for (int k = 1; k <= 5; ++k)
        if (w.lblFielder[k].Visible)
            scene.tokens.push_back(&w.lblFielder[k]);
    std::stable_sort(scene.tokens.begin(), scene.tokens.end(),
                     [](const Control* a, const Control* b) { return a->zOrder < b->zOrder; });
    return scene;
}

void ShowCourtTokens(MainWindow& w, int which)
{
    if (which == 0)
        showPlayers(w);
    else if (which == 1)
        showCones(w);
}

} // namespace velkaro
