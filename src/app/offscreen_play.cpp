#include "app/offscreen_play.h"

#include "app/player_moves.h"
#include "app/startup.h"
#include "court/court_view.h"
#include "editing/lines.h"
#include "model/play_model.h"
#include "storage/playbook_format.h"
#include "window/main_window.h"

#include <exception>
#include <map>
#include <vector>

namespace velkaro {

void prepareOffscreen(MainWindow& w, double scale)
{
    // The window layout would size the court; here it is the reference court at the scale.
    w.model.scaleX = scale;
    w.model.scaleY = scale;
    w.courtPanel.Width = ReferenceCourtWidth * scale;
    w.courtPanel.Height = ReferenceCourtHeight * scale;
    prepareWindowTables(w);
}

void drawShownStep(MainWindow& w, int firstPathStep, int lastPathStep)
{
    redrawCourt(w);
    // A step picked in the step list keeps the pictures of the step before; a picture
    // shows the step's own screens and pass options.
    showCourtTokens(w, 0);
    showCourtTokens(w, 1);
    if (firstPathStep < 1 || firstPathStep >= lastPathStep)
        return;
    w.multiStepOption.setValue(true);
    for (int i = 0; i < w.stepRangeList.listCount(); ++i)
        w.stepRangeList.setSelected(i, i + 1 >= firstPathStep && i + 1 <= lastPathStep);
    drawStepLines(w);
}

HandoutCaption shownStepCaption(MainWindow& w)
{
    HandoutCaption caption;
    const ComboBox& plays = w.playBox;
    if (plays.listIndex() >= 0 && plays.listIndex() < plays.listCount())
        caption.playName = plays.item(plays.listIndex());
    caption.step = w.stepList.listIndex() + 1;
    caption.steps = w.stepList.listCount();
    caption.notes = w.notesBox.text();
    return caption;
}

void applyHandoutOptions(MainWindow& w, CourtScene& scene, const HandoutOptions& options)
{
    if (options.player > 0) {
        const int token = playerToken(options.player);
        scene.highlightedToken = token;
        if (w.uniformLabels[token].Visible)
            scene.highlightedControl = &w.uniformLabels[token];
        else if (w.tokens[token].Visible)
            scene.highlightedControl = &w.tokens[token];
    }
    if (options.caption) {
        scene.caption = shownStepCaption(w);
        if (options.player > 0)
            scene.caption->playerMoves = playerMoves(w, scene.paths, options.player);
    }
}

CourtScene handoutScene(MainWindow& w, const HandoutOptions& options)
{
    CourtScene scene = courtScene(w);
    applyHandoutOptions(w, scene, options);
    return scene;
}

std::vector<HandoutCaption> playCaptions(MainWindow& w, const HandoutOptions& options)
{
    std::vector<HandoutCaption> captions;
    if (!options.caption)
        return captions;
    ComboBox& steps = w.stepList;
    for (int s = 0; s < steps.listCount(); ++s) {
        steps.setListIndex(s);
        // A player's moves are read from the paths into the step.
        if (options.player > 0)
            drawShownStep(w, s, s + 1);
        captions.push_back(handoutScene(w, options).caption.value());
    }
    return captions;
}

bool animationShowsPaths(const AnimationSettings& settings)
{
    return settings.paths || settings.handout.player > 0;
}

int animationFrameCount(int steps, const AnimationSettings& settings)
{
    // A play of one step still moves its tokens from their design places.
    const int moves = steps > 1 ? steps - 1 : 1;
    return 2 * settings.framesPerSecond + moves * settings.framesPerMove;
}

bool animatePlay(MainWindow& w, HeadlessPlatform& platform, const AnimationSettings& settings,
                 const std::function<bool(const CourtScene&, int)>& frames)
{
    ComboBox& steps = w.stepList;
    // The paths of the move into each step, drawn before the run: drawing them walks the steps.
    std::map<int, std::vector<PathMark>> paths;
    if (animationShowsPaths(settings)) {
        for (int s = 2; s <= steps.listCount(); ++s) {
            steps.setListIndex(s - 1);
            drawShownStep(w, s - 1, s);
            paths[s] = w.court.pathMarks();
        }
        redrawCourt(w);
    }
    if (steps.listCount() > 0)
        steps.setListIndex(0);
    w.speedBar.setValue(settings.framesPerMove);

    bool going = true;
    std::exception_ptr failure;
    const auto hand = [&](const CourtScene& scene, int times) { going = going && frames(scene, times); };
    const auto sceneNow = [&] {
        CourtScene scene = courtScene(w);
        const auto movePaths = paths.find(steps.listIndex() + 1);
        if (movePaths != paths.end())
            scene.paths.insert(scene.paths.end(), movePaths->second.begin(), movePaths->second.end());
        applyHandoutOptions(w, scene, settings.handout);
        return scene;
    };
    bool first = true;
    // A frame is waited for before the tokens move on: each one shows the last frame's places.
    platform.onDoEvents = [&](int) {
        try {
            hand(sceneNow(), first ? settings.framesPerSecond + 1 : 1);
        } catch (...) {
            failure = std::current_exception();
            going = false;
        }
        first = false;
        if (!going)
            w.pause = PlaybackPause::Cancelled;
    };
    w.startAnimationButton.click();
    platform.onDoEvents = nullptr;
    if (failure)
        std::rethrow_exception(failure);
    if (going)
        hand(sceneNow(), settings.framesPerSecond);
    return going;
}

} // namespace velkaro
