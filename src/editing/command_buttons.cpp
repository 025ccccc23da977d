#include "editing/command_buttons.h"

#include "window/main_window.h"
#include "editing/lines.h"
#include "editing/reset_players.h"
#include "editing/save_step.h"

#include <exception>

namespace velkaro {

namespace {

struct CommandButton {
    int index;
    const char* status;  // shown while the mouse moves over the button
};

constexpr CommandButton CommandButtons[] = {
    {0, "Save or Edit the current play"},
    {1, "Reset the player positions"},
    {2, "Turn on/off the display of lines and arrows"},
    {6, ""},
};

} // namespace

void wireCommandButtons(MainWindow& w)
{
    for (const CommandButton& b : CommandButtons) {
        const int index = b.index;
        const std::string status = b.status;
        w.cmdSave[index].onClick = [&w, index] { cmdSave_Click(w, index); };
        w.cmdSave[index].onMouseMove = [&w, status](const MouseEvent&) { w.setStatus(status); };
    }
    // Notes typed alone are a change of the step like any other: saved, or asked about.
    w.txtSituations.onChange = [&w] {
        if (w.txtSituations.text() != w.asLoaded.notes)
            w.EditMode() = "SAVE";
    };
    w.mnuSaveStep.onChoose = [&w] { saveStepCommand(w); };
    w.cmdSaveStep.onClick = [&w] { saveStepCommand(w); };
}

void reportCommandFailure(MainWindow& w)
{
    w.platform.messageBox("An error occured trying to save your playbook file.  Press <New> if you have not "
                          "entered any plays yet");
}

void cmdSave_Click(MainWindow& w, int index)
{
    // Any command puts the ball back on the court, unless an animation owns the tokens.
    if (!w.playbackRunning() && w.panelSituations[0].Visible)
        w.imgInfielder[0].Visible = true;
    try {
        switch (index) {
        case 0:
            SaveCurrentStep(w);
            break;
        case 1:
            resetCommand(w);
            break;
        case 2:
            linesCommand(w);
            break;
        case 6:
            playersCommand(w);
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
        reportCommandFailure(w);
    }
}

void saveStepCommand(MainWindow& w)
{
    // A playbook without plays (empty, or with no title line above its one play) has
    // nothing to save into yet.
    if (w.playList().listIndex() < 0) {
        w.platform.messageBox("Press <NEW> first to create your first play");
        return;
    }
    // As leaving the step saves it: the lists point at the edited step again first.
    reselectLoadedStep(w);
    cmdSave_Click(w, 0);
}

} // namespace velkaro
