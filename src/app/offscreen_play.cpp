#include "app/offscreen_play.h"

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

CourtScene handoutScene(MainWindow& w, const HandoutOptions& options)
{
    CourtScene scene = courtScene(w);
    if (options.caption)
        scene.caption = shownStepCaption(w);
    return scene;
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
    std::map<int, std::vector<Primitive>> paths;
    if (settings.paths) {
        redrawCourt(w);
        const size_t markings = w.court.drawn().size();
        for (int s = 2; s <= steps.listCount(); ++s) {
            steps.setListIndex(s - 1);
            drawShownStep(w, s - 1, s);
            paths[s].assign(w.court.drawn().begin() + static_cast<std::ptrdiff_t>(markings), w.court.drawn().end());
        }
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
            scene.drawing.insert(scene.drawing.end(), movePaths->second.begin(), movePaths->second.end());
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
