#include "court/display_options.h"

#include "window/main_window.h"
#include "court/court_view.h"
#include "court/layout.h"
#include "editing/command_buttons.h"

#include <exception>

namespace velkaro {

namespace {

const char* const AutoUpdateMessage =
    "Automatic update is on.  When editing players start at the lowest step in which a player occupies a "
    "position on the court that you want to change.  Auto Update will search all remaining steps for "
    "instances where that player is in the same position and will automatically move player into the new "
    "position.  Auto Update will not move player in previous steps.";

bool pathsShown(MainWindow& w)
{
    return w.pathsState() != PathsState::Hidden;
}

void showDefenseClicked(MainWindow& w)
{
    showCourtTokens(w, 0);
    w.setStepChanged(true);
}

void fullCourtClicked(MainWindow& w)
{
    CheckBox& fullCourt = w.fullCourtBox;
    const int chosen = fullCourt.value();
    if (pathsShown(w)) {
        commandButtonClicked(w, Command::Lines);  // turns them off
        // Turning them off reloads the step with the play's stored court; the
        // click still stands.
        fullCourt.setValue(chosen);
    }
    w.setStepChanged(true);
    redrawCourt(w);
}

void autoUpdateClicked(MainWindow& w)
{
    if (w.autoUpdateBox.value() == Checked)
        w.platform.messageBox(AutoUpdateMessage);
}

// The defenders' paths come and go with a redraw.
void lineDefenseClicked(MainWindow& w)
{
    w.setPathsState(PathsState::RedrawRequested);
    commandButtonClicked(w, Command::Lines);
}

// All five players, whatever the player count: the next showing by count sorts
// out who stands on the court.
void uniformNumbersClicked(MainWindow& w)
{
    const bool numbers = w.uniformNumbersBox.value() == Checked;
    for (int i = 1; i <= 5; ++i) {
        w.uniformLabels[i].Visible = numbers;
        w.tokens[i].Visible = !numbers;
    }
}

// A failing option handler leaves a freshly drawn court.
void onClickRedrawingOnFailure(MainWindow& w, CheckBox& box, void (*clicked)(MainWindow&))
{
    box.onClick = [&w, clicked] {
        try {
            clicked(w);
        } catch (const std::exception&) {
            redrawCourt(w);
        }
    };
}

} // namespace

void wireDisplayOptions(MainWindow& w)
{
    onClickRedrawingOnFailure(w, w.showDefenseBox, showDefenseClicked);
    onClickRedrawingOnFailure(w, w.fullCourtBox, fullCourtClicked);
    onClickRedrawingOnFailure(w, w.autoUpdateBox, autoUpdateClicked);
    onClickRedrawingOnFailure(w, w.lineDefenseBox, lineDefenseClicked);
    onClickRedrawingOnFailure(w, w.uniformNumbersBox, uniformNumbersClicked);
    // The step's combine setting is saved with the step; "Thick" is read when paths are drawn.
    w.combineBox.onClick = [&w] { w.setStepChanged(true); };
    w.closeLineControlsButton.onClick = [&w] {
        w.lineControlsFrame.Visible = false;
        arrangeControlPanel(w);  // the notes come back in the frame's place
    };
}

} // namespace velkaro
