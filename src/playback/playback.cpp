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

constexpr int StartButton = 8;
constexpr int StopButton = 9;
constexpr int ForwardButton = 14;
constexpr int BackButton = 15;
constexpr int LowerBackButton = 50;
constexpr int LowerForwardButton = 51;

const char* const RunningStatus = "Press <spacebar> to pause. <esc> to cancel";
const char* const PausedStatus = "Press <spacebar> again to continue";

// Left and top of every token; column 0 unused, as in StepPos.
using TokenPlaces = std::array<std::array<double, 3>, TokenCount>;

void showStartButton(MainWindow& w)
{
    w.pctLineUp[StartButton].Visible = true;
    w.pctLineUp[StopButton].Visible = false;
}

void labelsOntoPlayers(MainWindow& w)
{
    for (int k = 1; k <= 5; ++k)
        w.lblFielder[k].move(w.imgInfielder[k].Left, w.imgInfielder[k].Top);
}

// Lets events run once a frame; holds here while paused. False: stop the run (cancel,
// or the window was closed meanwhile).
bool runEvents(MainWindow& w)
{
    w.platform.waitFrame();
    w.platform.doEvents();
    while (w.PauseMark() == "P" && !w.unloaded) {
        w.setStatus(PausedStatus);
        w.platform.doEvents();  // waits briefly for input when no frame was drawn, so a pause does not spin
    }
    return w.PauseMark() != "E" && !w.unloaded;
}

void cancelRun(MainWindow& w)
{
    w.PauseMark().clear();
    w.ListGuard().clear();
    showStartButton(w);
    pctLineUp_MouseMove(w, StartButton);
}

// One move from FromPos (file units) to ToPos (panel twips) in F frames. A move
// nobody sees runs its frames without waiting for them, to the same places.
// False: cancelled.
bool glide(MainWindow& w, const TokenPlaces& FromPos, const TokenPlaces& ToPos, int F, bool seen)
{
    const double sx = w.model.ScaleX;
    const double sy = w.model.ScaleY;
    for (int f = 1; f <= F; ++f) {
        if (seen && !runEvents(w)) {
            if (w.PauseMark() == "E")
                cancelRun(w);
            return false;
        }
        const double t = static_cast<double>(f) / F;
        for (int i = 0; i <= TokenMax; ++i) {
            const auto& from = FromPos[static_cast<size_t>(i)];
            const auto& to = ToPos[static_cast<size_t>(i)];
            w.imgInfielder[i].move((to[1] - sx * from[1]) * t + sx * from[1], (to[2] - sy * from[2]) * t + sy * from[2]);
            if (i == 5 && seen)
                w.platform.refresh();
        }
        labelsOntoPlayers(w);
    }
    return true;
}

void showOneStepMessage(MainWindow& w)
{
    if (w.playList().Caption == "Click <NEW> to create") {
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

void playbackRun(MainWindow& w, int index)
{
    w.pctLineUp[StartButton].BorderStyle = 0;
    if (w.EditMode() == "SAVE") {
        const MessageResult answer =
            w.platform.messageBox("Do you want to save changes to the current play?", MessageButtons::YesNoCancel);
        if (answer == MessageResult::Cancel)
            return;
        if (answer == MessageResult::Yes) {
            reselectLoadedStep(w);
            cmdSave_Click(w, 0);
            // The save failed and said so; playing would replace the edits on the court.
            if (w.EditMode() == "SAVE")
                return;
        }
    }
    w.pctLineUp[StopButton].Visible = true;
    w.pctLineUp[StartButton].Visible = false;
    if (w.PlayNotFound() == "N") {
        w.platform.messageBox("You must save this play step before you can play it by dragging the player icons to "
                              "their final locations, Select steps 1-? and then press <Save> to store them.");
        showStartButton(w);
        return;
    }

    w.platform.refresh();
    ComboBox& steps = w.stepList();
    ComboBox& plays = w.playList();
    int first = 1;
    int last = steps.listCount();
    int direction = 1;
    if (steps.listCount() == 1)
        showOneStepMessage(w);
    if (index == ForwardButton) {
        w.pctLineUp[ForwardButton].Enabled = false;
        first = steps.listIndex() + 1;
        last = first + 1;
        if (steps.listCount() < last) {
            showStartButton(w);
            w.pctLineUp[ForwardButton].Enabled = true;
            return;
        }
    } else if (index == BackButton) {
        w.pctLineUp[BackButton].Enabled = false;
        first = steps.listIndex() + 1;
        last = first - 1;
        if (first == 1) {
            showStartButton(w);
            w.pctLineUp[BackButton].Enabled = true;
            return;
        }
        direction = -1;
    }

    TokenPlaces FromPos{};
    TokenPlaces ToPos{};
    for (int s = first; direction > 0 ? s <= last : s >= last; s += direction) {
        bool seen = true;
        steps.setListIndex(s - 1);
        LoadPlayStep(w, playbookPath(w), plays.itemData(plays.listIndex()), s - 1);
        w.LoadedStepIndex() = std::to_string(steps.listIndex());
        w.LoadedPlayIndex() = std::to_string(plays.listIndex());
        ToPos = w.model.StepPos;

        if (s == first) {
            for (int i = 0; i <= TokenMax; ++i)
                FromPos[static_cast<size_t>(i)] = w.model.HomePos[static_cast<size_t>(20 + i)];
            // The first move only brings the tokens to the first step; it runs unseen.
            if (steps.listCount() > 1) {
                seen = false;
                for (int i = 0; i <= TokenMax; ++i)
                    w.imgInfielder[i].Visible = false;
                for (int k = 1; k <= 5; ++k)
                    w.lblFielder[k].Visible = false;
            }
        } else {
            for (int i = 0; i <= TokenMax; ++i) {
                const auto& from = FromPos[static_cast<size_t>(i)];
                w.imgInfielder[i].move(w.model.ScaleX * from[1], w.model.ScaleY * from[2]);
            }
            labelsOntoPlayers(w);
            w.imgInfielder[0].Visible = true;
            ShowCourtTokens(w, 0);
            ShowCourtTokens(w, 1);
        }

        int F = w.HScroll1.value();
        if (F == 0)
            F = 5;
        if (index == StartButton)
            w.platform.setFocus(w.HScroll1);
        w.setStatus(RunningStatus);
        MakeCourt(w);
        // A pass option leaves from the ball's previous place, not its own.
        for (int option : {20, 19}) {
            if (w.model.TokenAttr[static_cast<size_t>(option)][1] == "2")
                FromPos[static_cast<size_t>(option)] = FromPos[0];
        }

        if (!glide(w, FromPos, ToPos, F, seen))
            return;
        for (int i = 0; i <= TokenMax; ++i) {
            auto& from = FromPos[static_cast<size_t>(i)];
            from[1] = w.imgInfielder[i].Left / w.model.ScaleX;
            from[2] = w.imgInfielder[i].Top / w.model.ScaleY;
        }
    }

    w.pctLineUp[ForwardButton].Enabled = true;
    w.pctLineUp[BackButton].Enabled = true;
    showStartButton(w);
    pctLineUp_MouseMove(w, StartButton);
    if (w.panelLineControl.Visible && w.optLine[SingleStepOption].value()) {
        w.cmdSave[2].Caption = "Off ";
        cmdSave_Click(w, 2);
    }
    loadattributes(w, shownToken(w));
}

// A run that failed must not leave the panel as if it were still running.
void endFailedRun(MainWindow& w)
{
    w.PauseMark().clear();
    showStartButton(w);
    w.pctLineUp[ForwardButton].Enabled = true;
    w.pctLineUp[BackButton].Enabled = true;
}

} // namespace

void wirePlayback(MainWindow& w)
{
    w.pctLineUp.forEach([&w](int index, Image& button) {
        button.onClick = [&w, index] { pctLineUp_Click(w, index); };
        button.onMouseMove = [&w, index](const MouseEvent&) { pctLineUp_MouseMove(w, index); };
    });
    w.HScroll1.onKeyDown = [&w](int key) {
        if (!w.playbackRunning())
            return;
        std::string& mark = w.PauseMark();
        if (key == keys::space && mark != "E")
            mark = mark == "P" ? "" : "P";
        else if (key == keys::escape)
            mark = "E";
    };
}

void pctLineUp_Click(MainWindow& w, int index)
{
    if (index == LowerBackButton || index == LowerForwardButton) {
        w.pctLineUp[index].BorderStyle = 0;
        index = index == LowerBackButton ? BackButton : ForwardButton;
    }
    if (index != StartButton && index != ForwardButton && index != BackButton)
        return;
    try {
        playbackRun(w, index);
    } catch (const std::exception&) {
        endFailedRun(w);
    }
}

void pctLineUp_MouseMove(MainWindow& w, int index)
{
    if (index != ForwardButton)
        w.pctLineUp[ForwardButton].BorderStyle = 0;
    if (index != BackButton)
        w.pctLineUp[BackButton].BorderStyle = 0;
    w.pctLineUp[index].BorderStyle = 1;
}

} // namespace velkaro
