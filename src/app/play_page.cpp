#include "app/play_page.h"

#include "app/offscreen_play.h"
#include "court/court_view.h"
#include "window/main_window.h"

#include <map>

namespace velkaro {

namespace {

using TokenPlaces = std::map<const Control*, PagePoint>;

// The name a token keeps from step to step on the page.
std::string tokenName(MainWindow& w, const Control* token)
{
    for (int i = 0; i <= TokenMax; ++i)
        if (token == &w.tokens[i])
            return "t" + std::to_string(i);
    for (int k = 1; k <= 5; ++k)
        if (token == &w.uniformLabels[k])
            return "u" + std::to_string(k);
    return {};
}

TokenPlaces placesIn(const CourtScene& scene)
{
    TokenPlaces places;
    for (const Control* token : scene.tokens)
        places[token] = {token->Left, token->Top};
    return places;
}

// Where the playback has the tokens half-way through each move, by the step the move
// leads into (from 0): the play run at two frames a move, each move showing its first
// place and then its half-way place.
std::map<int, TokenPlaces> halfWayPlaces(MainWindow& w, HeadlessPlatform& platform)
{
    AnimationSettings settings;
    settings.framesPerMove = 2;
    settings.framesPerSecond = 1;
    std::vector<TokenPlaces> frames;
    animatePlay(w, platform, settings, [&frames](const CourtScene& scene, int) {
        frames.push_back(placesIn(scene));
        return true;
    });
    const int steps = w.stepList.listCount();
    const int moves = steps > 1 ? steps - 1 : 1;
    std::map<int, TokenPlaces> halfWay;
    // A run the window refused (a play not in the file) has no moves.
    if (frames.size() != static_cast<size_t>(2 * moves + 1))
        return halfWay;
    for (int m = 0; m < moves; ++m)
        halfWay[steps > 1 ? m + 1 : 0] = frames[static_cast<size_t>(2 * m + 1)];
    return halfWay;
}

} // namespace

void addShownPlay(MainWindow& w, HeadlessPlatform& platform, const std::string& name, PlayPageWriter& page)
{
    const std::map<int, TokenPlaces> halfWay = halfWayPlaces(w, platform);
    const int steps = w.stepList.listCount();
    page.beginPlay(name, steps);
    for (int step = 1; step <= steps; ++step) {
        if (w.stepList.listIndex() != step - 1)
            w.stepList.setListIndex(step - 1);
        redrawCourt(w);
        const size_t courtPrimitives = w.court.drawn().size();
        // The moves from the step before lead into this one.
        drawShownStep(w, step - 1, step);
        const CourtScene scene = courtScene(w);
        PageStep shown{scene, courtPrimitives, {}, {}, w.notesBox.text(), {}};
        // Each player's view as a picture with --player shows it: the same scene, his
        // paths and token singled out, his moves in the caption.
        for (int player = 1; player <= 5; ++player) {
            HandoutOptions options;
            options.player = player;
            CourtScene view = scene;
            applyHandoutOptions(w, view, options);
            shown.playerViews.push_back(std::move(view));
        }
        const auto movesIn = halfWay.find(step - 1);
        for (const Control* token : scene.tokens) {
            shown.tokenNames.push_back(tokenName(w, token));
            // Moves are straight and even: the start lies as far behind the half-way
            // place as the step's place lies ahead.
            PagePoint start{token->Left, token->Top};
            if (movesIn != halfWay.end()) {
                const auto found = movesIn->second.find(token);
                if (found != movesIn->second.end())
                    start = {2 * found->second.left - token->Left, 2 * found->second.top - token->Top};
            }
            shown.moveStarts.push_back(start);
        }
        page.addStep(shown);
    }
}

} // namespace velkaro
