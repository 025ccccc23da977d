#include "playback/playback.h"

#include "window/main_window.h"
#include "window/load_play_step.h"
#include "court/court_view.h"
#include "dialogs/style_holder.h"
#include "editing/command_buttons.h"
#include "editing/save_step.h"

#include <array>
#include <exception>
#include <string>

namespace velkaro {

namespace {

// What a press of a playback button runs: the whole play, or one step either way.
enum class Run { Animation, StepForward, StepBack };

const char* const RunningStatus = "Press <spacebar> to pause. <esc> to cancel";
const char* const PausedStatus = "Press <spacebar> again to continue";

using TokenPlaces = std::array<Place, TokenCount>;

void showStartButton(MainWindow& w)
{
    w.startAnimationButton.Visible = true;
    w.stopAnimationButton.Visible = false;
    w.playbackRunning = false;
}

// The step buttons show a border while the mouse is over one of the playback buttons.
void highlightButton(MainWindow& w, Image& button)
{
    if (&button != &w.stepForwardButton)
        w.stepForwardButton.BorderStyle = 0;
    if (&button != &w.stepBackButton)
        w.stepBackButton.BorderStyle = 0;
    button.BorderStyle = 1;
}

void labelsOntoPlayers(MainWindow& w)
{
    for (int k = 1; k <= 5; ++k)
        w.uniformLabels[k].move(w.tokens[k].Left, w.tokens[k].Top);
}

// Lets events run once a frame; holds here while paused. False: stop the run (cancel,
// or the window was closed meanwhile).
bool runEvents(MainWindow& w)
{
    w.platform.waitFrame();
    w.platform.doEvents();
    while (w.pause == PlaybackPause::Paused && !w.unloaded) {
        w.setStatus(PausedStatus);
        w.platform.doEvents();  // waits briefly for input when no frame was drawn, so a pause does not spin
    }
    return w.pause != PlaybackPause::Cancelled && !w.unloaded;
}

// The court shows the step the run stopped on as the file holds it, so that nothing
// saves the half-way places of a move.
void cancelRun(MainWindow& w)
{
    showLoadedStep(w);
    w.pause = PlaybackPause::None;
    w.listEventsSuspended = false;
    showStartButton(w);
    highlightButton(w, w.startAnimationButton);
}

// One move from `from` (file units) to `to` (panel twips) in `frames` frames. A move
// nobody sees runs its frames without waiting for them, to the same places.
// False: cancelled.
bool glide(MainWindow& w, const TokenPlaces& fromPlaces, const TokenPlaces& toPlaces, int frames, bool seen)
{
    const double sx = w.model.scaleX;
    const double sy = w.model.scaleY;
    for (int f = 1; f <= frames; ++f) {
        if (seen && !runEvents(w)) {
            if (w.pause == PlaybackPause::Cancelled)
                cancelRun(w);
            return false;
        }
        const double t = static_cast<double>(f) / frames;
        for (int i = 0; i <= TokenMax; ++i) {
            const Place& from = fromPlaces[static_cast<size_t>(i)];
            const Place& to = toPlaces[static_cast<size_t>(i)];
            w.tokens[i].move((to.left - sx * from.left) * t + sx * from.left, (to.top - sy * from.top) * t + sy * from.top);
            if (i == 5 && seen)
                w.platform.refresh();
        }
        labelsOntoPlayers(w);
    }
    return true;
}

void showOneStepMessage(MainWindow& w)
{
    if (w.playBox.listCount() == 0) {
        w.platform.messageBox("Press <New> to create your first play.  Press the yellow ? icon for help creating plays",
                              MessageButtons::Ok, "Create a New Play First");
    } else {
        w.platform.messageBox(
            "Press <Add> to add additional STEPS to this play.  With each step move the players to their desired "
            "locations and then press <SAVE>.  All Players and the ball can move in a straight line only.  Simulate "
            "an arc with multiple steps.  During the animation players will move from their current positions in "
            "the previous step to the positions you set in the next step.",
            MessageButtons::Ok, "Additional Steps Required");
    }
}

void playbackRun(MainWindow& w, Run run)
{
    w.startAnimationButton.BorderStyle = 0;
    if (w.stepChanged()) {
        const MessageResult answer =
            w.platform.messageBox("Do you want to save changes to the current play?", MessageButtons::YesNoCancel);
        if (answer == MessageResult::Cancel)
            return;
        if (answer == MessageResult::Yes) {
            reselectLoadedStep(w);
            commandButtonClicked(w, Command::SaveStep);
            // The save failed and said so; playing would replace the edits on the court.
            if (w.stepChanged())
                return;
        }
    }
    w.stopAnimationButton.Visible = true;
    w.startAnimationButton.Visible = false;
    w.playbackRunning = true;
    if (w.playNotFound) {
        w.platform.messageBox("You must save this play step before you can play it by dragging the player icons to "
                              "their final locations, Select steps 1-? and then press <Save> to store them.");
        showStartButton(w);
        return;
    }

    w.platform.refresh();
    ComboBox& steps = w.stepList;
    ComboBox& plays = w.playBox;
    int first = 1;
    int last = steps.listCount();
    int direction = 1;
    if (steps.listCount() == 1)
        showOneStepMessage(w);
    if (run == Run::StepForward) {
        w.stepForwardButton.Enabled = false;
        first = steps.listIndex() + 1;
        last = first + 1;
        if (steps.listCount() < last) {
            showStartButton(w);
            w.stepForwardButton.Enabled = true;
            return;
        }
    } else if (run == Run::StepBack) {
        w.stepBackButton.Enabled = false;
        first = steps.listIndex() + 1;
        last = first - 1;
        if (first == 1) {
            showStartButton(w);
            w.stepBackButton.Enabled = true;
            return;
        }
        direction = -1;
    }

    TokenPlaces fromPlaces{};
    TokenPlaces toPlaces{};
    for (int s = first; direction > 0 ? s <= last : s >= last; s += direction) {
        bool seen = true;
        steps.setListIndex(s - 1);
        loadPlayStep(w, playbookPath(w), plays.itemData(plays.listIndex()), s - 1);
        w.loadedStepEntry = steps.listIndex();
        w.loadedPlayEntry = plays.listIndex();
        toPlaces = w.model.stepPlaces;

        if (s == first) {
            for (int i = 0; i <= TokenMax; ++i)
                fromPlaces[static_cast<size_t>(i)] = w.model.homePlaces[static_cast<size_t>(i)];
            // The first move only brings the tokens to the first step; it runs unseen.
            if (steps.listCount() > 1) {
                seen = false;
                for (int i = 0; i <= TokenMax; ++i)
                    w.tokens[i].Visible = false;
                for (int k = 1; k <= 5; ++k)
                    w.uniformLabels[k].Visible = false;
            }
        } else {
            for (int i = 0; i <= TokenMax; ++i) {
                const Place& from = fromPlaces[static_cast<size_t>(i)];
                w.tokens[i].move(w.model.scaleX * from.left, w.model.scaleY * from.top);
            }
            labelsOntoPlayers(w);
            w.tokens[0].Visible = true;
            showCourtTokens(w, 0);
            showCourtTokens(w, 1);
        }

        int frames = w.speedBar.value();
        if (frames == 0)
            frames = 5;
        if (run == Run::Animation)
            w.platform.setFocus(w.speedBar);
        w.setStatus(RunningStatus);
        redrawCourt(w);
        // A pass option leaves from the ball's previous place, not its own.
        for (int option : {20, 19}) {
            if (w.model.details[static_cast<size_t>(option)].style == "2")
                fromPlaces[static_cast<size_t>(option)] = fromPlaces[0];
        }

        if (!glide(w, fromPlaces, toPlaces, frames, seen))
            return;
        for (int i = 0; i <= TokenMax; ++i) {
            Place& from = fromPlaces[static_cast<size_t>(i)];
            from.left = w.tokens[i].Left / w.model.scaleX;
            from.top = w.tokens[i].Top / w.model.scaleY;
        }
    }

    // The last frame ends on the step's places up to rounding, with the marks of the
    // place the move started from.
    showLoadedStep(w);
    w.stepForwardButton.Enabled = true;
    w.stepBackButton.Enabled = true;
    showStartButton(w);
    highlightButton(w, w.startAnimationButton);
    if (w.lineControlsFrame.Visible && w.singleStepOption.value()) {
        w.setPathsState(PathsState::RedrawRequested);
        commandButtonClicked(w, Command::Lines);
    }
    loadTokenStyle(w, shownToken(w));
}

// A run that failed must not leave the panel as if it were still running.
void endFailedRun(MainWindow& w)
{
    w.pause = PlaybackPause::None;
    showStartButton(w);
    w.stepForwardButton.Enabled = true;
    w.stepBackButton.Enabled = true;
}

} // namespace

void wirePlayback(MainWindow& w)
{
    const auto press = [&w](Run run) {
        try {
            playbackRun(w, run);
        } catch (const std::exception&) {
            endFailedRun(w);
        }
    };
    w.startAnimationButton.onClick = [press] { press(Run::Animation); };
    w.stepForwardButton.onClick = [press] { press(Run::StepForward); };
    w.stepBackButton.onClick = [press] { press(Run::StepBack); };
    w.lowerStepForwardButton.onClick = [&w, press] {
        w.lowerStepForwardButton.BorderStyle = 0;
        press(Run::StepForward);
    };
    w.lowerStepBackButton.onClick = [&w, press] {
        w.lowerStepBackButton.BorderStyle = 0;
        press(Run::StepBack);
    };
    for (Image* button : {&w.helpButton, &w.stepBackButton, &w.stepForwardButton, &w.startAnimationButton,
                          &w.stopAnimationButton, &w.lowerStepBackButton, &w.lowerStepForwardButton})
        button->onMouseMove = [&w, button](const MouseEvent&) { highlightButton(w, *button); };
    // The menu runs a button as its click would, while no run owns the tokens.
    const auto pressFromMenu = [&w](Image& button) {
        if (!w.playbackRunning && button.Enabled)
            button.click();
    };
    w.mnuAnimate.onChoose = [&w, pressFromMenu] { pressFromMenu(w.startAnimationButton); };
    w.mnuPreviousStep.onChoose = [&w, pressFromMenu] { pressFromMenu(w.stepBackButton); };
    w.mnuNextStep.onChoose = [&w, pressFromMenu] { pressFromMenu(w.stepForwardButton); };
    w.speedBar.onKeyDown = [&w](int key) {
        if (!w.playbackRunning)
            return;
        PlaybackPause& pause = w.pause;
        if (key == keys::space && pause != PlaybackPause::Cancelled)
            pause = pause == PlaybackPause::Paused ? PlaybackPause::None : PlaybackPause::Paused;
        else if (key == keys::escape)
            pause = PlaybackPause::Cancelled;
    };
}

} // namespace velkaro
