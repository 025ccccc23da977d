#include "court/display_options.h"

#include "window/main_window.h"
#include "court/court_view.h"
#include "editing/command_buttons.h"

#include <exception>

namespace velkaro {

namespace {

constexpr int LinesCommand = 2;

const char* const AutoUpdateMessage =
    "Automatic update is on.  When editing players start at the lowest step in which a player occupies a "
    "position on the court that you want to change.  Auto Update will search all remaining steps for "
    "instances where that player is in the same position and will automatically move player into the new "
    "position.  Auto Update will not move player in previous steps.";

bool pathsShown(MainWindow& w)
{
    return w.cmdSave[LinesCommand].Caption != "Lines";
}

void showDefenseClicked(MainWindow& w)
{
    ShowCourtTokens(w, 0);
    w.EditMode() = "SAVE";
}

void fullCourtClicked(MainWindow& w)
{
    CheckBox& fullCourt = w.chkQuiz1[FullCourtBox];
    const int chosen = fullCourt.value();
    if (pathsShown(w)) {
        cmdSave_Click(w, LinesCommand);  // turns them off
        // Turning them off reloads the step with the play's stored court; the
        // click still stands.
        fullCourt.setValue(chosen);
    }
    w.EditMode() = "SAVE";
    MakeCourt(w);
}

void autoUpdateClicked(MainWindow& w)
{
    if (w.chkQuiz1[AutoUpdateBox].value() == Checked)
        w.platform.messageBox(AutoUpdateMessage);
}

// The defenders' paths come and go with a redraw.
void lineDefenseClicked(MainWindow& w)
{
    w.cmdSave[LinesCommand].Caption = "Off ";
    cmdSave_Click(w, LinesCommand);
}

// All five players, whatever the player count: the next showing by count sorts
// out who stands on the court.
void uniformNumbersClicked(MainWindow& w)
{
    const bool numbers = w.chkQuiz1[UniformNumbersBox].value() == Checked;
    for (int i = 1; i <= 5; ++i) {
        w.lblFielder[i].Visible = numbers;
        w.imgInfielder[i].Visible = !numbers;
    }
}

void chkQuiz1_Click(MainWindow& w, int index)
{
    try {
        switch (index) {
        case 0:
            showDefenseClicked(w);
            break;
        case 1:
            fullCourtClicked(w);
            break;
        case 2:
            autoUpdateClicked(w);
            break;
        case 3:
            lineDefenseClicked(w);
            break;
        case 4:
            uniformNumbersClicked(w);
            break;
        case 5:
            w.EditMode() = "SAVE";  // the step's combine setting changed
            break;
        default:
            break;  // "Thick" is read when paths are drawn
        }
    } catch (const std::exception&) {
        MakeCourt(w);
    }
}

} // namespace

void wireDisplayOptions(MainWindow& w)
{
    for (int index = 0; index <= 6; ++index)
        w.chkQuiz1[index].onClick = [&w, index] { chkQuiz1_Click(w, index); };
    w.Image6.onClick = [&w] {
        w.panelLineControl.Visible = false;
        w.lblNotes.Visible = true;
    };
}

} // namespace velkaro
