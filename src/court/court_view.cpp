#include "court/court_view.h"

#include "window/main_window.h"
#include "court/court_drawing.h"
#include "court/layout.h"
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
        const Control& ball = w.tokens[option];
        if (w.model.details[static_cast<size_t>(option)].style != "2")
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
        w.tokens[i].Visible = false;
    for (int k = 1; k <= 5; ++k)
        w.uniformLabels[k].Visible = false;

    const int players = std::clamp(w.playersBox.listIndex(), 0, static_cast<int>(ShowOrder.size()));
    const bool numbers = w.uniformNumbersBox.value() == Checked;
    const bool defense = w.showDefenseBox.value() == Checked;
    for (int n = 0; n < players; ++n) {
        const int k = ShowOrder[static_cast<size_t>(n)];
        if (numbers)
            w.uniformLabels[k].Visible = true;
        else
            w.tokens[k].Visible = true;
        if (defense)
            w.tokens[k + 5].Visible = true;
    }

    // A screen in this step shows on the player's own token, and so does a pass
    // option ball resting on him (it goes behind him); both keep his number.
    for (int k = 1; k <= 5; ++k)
        w.tokens[k].Picture = w.ownPictures[k].Picture;
    for (int n = 0; n < players; ++n) {
        const int k = ShowOrder[static_cast<size_t>(n)];
        const std::string number = std::to_string(UniformNumber[static_cast<size_t>(k)]);
        Image& player = w.tokens[k];
        if (w.model.details[static_cast<size_t>(k)].style == "1") {
            player.Picture = w.screenPicture.Picture + number;
        } else if (passOptionOn(w, player)) {
            player.Picture = PassOptionPicture + number;
            player.bringToFront();
        }
    }
}

void showCones(MainWindow& w)
{
    const int cones = std::clamp(w.conesBox.listIndex(), 0, ConeCount);
    for (int c = 1; c <= ConeCount; ++c)
        w.tokens[FirstConeToken + c].Visible = c <= cones;

    w.markButtons[2].BorderStyle = 0;
    w.markButtons[0].BorderStyle = 0;
    // The extra balls stand on the court in steps that use them as pass options;
    // with a cone count of 9 or 10 they are shown as cones anyway.
    if (w.model.details[ThirdPassOptionToken].style == "2") {
        w.tokens[ThirdPassOptionToken].Visible = true;
        w.markButtons[0].BorderStyle = 1;
    } else if (cones != 10) {
        w.tokens[ThirdPassOptionToken].Visible = false;
    }
    if (w.model.details[SecondPassOptionToken].style == "2") {
        w.tokens[SecondPassOptionToken].Visible = true;
        w.markButtons[2].BorderStyle = 1;
    } else if (cones < 9) {
        w.tokens[SecondPassOptionToken].Visible = false;
    }
}

} // namespace

void redrawCourt(MainWindow& w)
{
    const double width = w.courtPanel.Width;
    const double height = w.courtPanel.Height;
    w.courtPanel.Picture.clear();
    w.court.resize(width, height);
    w.court.setBackColour(w.courtPanel.BackColor);
    w.court.clear();
    drawCourt(w.court, width, height, w.fullCourtBox.value() == Checked, courtZoom(w));
}

CourtScene courtScene(MainWindow& w)
{
    CourtScene scene;
    scene.width = w.courtPanel.Width;
    scene.height = w.courtPanel.Height;
    scene.back = w.court.backColour();
    // The paths go to the hand-out drawing, which ends them at the tokens' edges.
    const std::vector<Primitive>& drawn = w.court.drawn();
    size_t next = 0;
    for (const PathMark& mark : w.court.pathMarks()) {
        scene.drawing.insert(scene.drawing.end(), drawn.begin() + static_cast<std::ptrdiff_t>(next),
                             drawn.begin() + static_cast<std::ptrdiff_t>(mark.firstPrimitive));
        next = mark.endPrimitive;
    }
    scene.drawing.insert(scene.drawing.end(), drawn.begin() + static_cast<std::ptrdiff_t>(next), drawn.end());
    scene.paths = w.court.pathMarks();
    for (int i = 0; i <= TokenMax; ++i)
        if (w.tokens[i].Visible)
            scene.tokens.push_back(&w.tokens[i]);
    for (int k = 1; k <= 5; ++k)
        if (w.uniformLabels[k].Visible)
            scene.tokens.push_back(&w.uniformLabels[k]);
    std::stable_sort(scene.tokens.begin(), scene.tokens.end(),
                     [](const Control* a, const Control* b) { return a->zOrder < b->zOrder; });
    return scene;
}

void showCourtTokens(MainWindow& w, int which)
{
    if (which == 0)
        showPlayers(w);
    else if (which == 1)
        showCones(w);
}

void showLoadedStep(MainWindow& w)
{
    for (int i = 0; i <= TokenMax; ++i) {
        const Place& place = w.model.stepPlaces[static_cast<size_t>(i)];
        w.tokens[i].move(place.left, place.top);
    }
    for (int k = 1; k <= 5; ++k)
        w.uniformLabels[k].move(w.tokens[k].Left, w.tokens[k].Top);
    showCourtTokens(w, 0);
    showCourtTokens(w, 1);
}

} // namespace velkaro
