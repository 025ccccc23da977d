#include "editing/command_buttons.h"

#include "window/main_window.h"
#include "editing/lines.h"
#include "editing/reset_players.h"
#include "editing/save_step.h"
#include "model/tokens.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

#include <exception>

namespace velkaro {

namespace {

struct CommandButton {
    Button MainWindow::*button;
    Command command;
    const char* status;  // shown while the mouse moves over the button
};

constexpr CommandButton CommandButtons[] = {
    {&MainWindow::editSaveButton, Command::SaveStep, "Save or Edit the current play"},
    {&MainWindow::resetButton, Command::Reset, "Reset the player positions"},
    {&MainWindow::linesButton, Command::Lines, "Turn on/off the display of lines and arrows"},
    {&MainWindow::playersButton, Command::Players, ""},
};

} // namespace

void wireCommandButtons(MainWindow& w)
{
    for (const CommandButton& b : CommandButtons) {
        const Command command = b.command;
        const std::string status = b.status;
        (w.*b.button).onClick = [&w, command] { commandButtonClicked(w, command); };
        (w.*b.button).onMouseMove = [&w, status](const MouseEvent&) { w.setStatus(status); };
    }
    // Notes typed alone are a change of the step like any other: saved, or asked about.
    w.notesBox.onChange = [&w] {
        if (w.notesBox.text() != w.asLoaded.notes)
            w.setStepChanged(true);
    };
    w.mnuSaveStep.onChoose = [&w] { saveStepCommand(w); };
    w.saveStepButton.onClick = [&w] { saveStepCommand(w); };
}

void reportCommandFailure(MainWindow& w)
{
    w.platform.messageBox("An error occured trying to save your playbook file.  Press <New> if you have not "
                          "entered any plays yet");
}

void reportFileFailure(MainWindow& w, const FileError& error)
{
    if (fileExists(playbookPath(w)))
        w.platform.messageBox(error.what());
    else
        reportCommandFailure(w);
}

void commandButtonClicked(MainWindow& w, Command command)
{
    // Any command puts the ball back on the court, unless an animation owns the tokens.
    if (!w.playbackRunning && w.controlPanel.Visible)
        w.tokens[BallToken].Visible = true;
    try {
        switch (command) {
        case Command::SaveStep:
            saveCurrentStep(w);
            break;
        case Command::Reset:
            resetCommand(w);
            break;
        case Command::Lines:
            linesCommand(w);
            break;
        case Command::Players:
            playersCommand(w);
            break;
        }
    } catch (const FileError& e) {
        reportFileFailure(w, e);
    } catch (const std::exception&) {
        reportCommandFailure(w);
    }
}

void saveStepCommand(MainWindow& w)
{
    // A playbook without plays (empty, or with no title line above its one play) has
    // nothing to save into yet.
    if (w.playBox.listIndex() < 0) {
        w.platform.messageBox("Press <NEW> first to create your first play");
        return;
    }
    // As leaving the step saves it: the lists point at the edited step again first.
    reselectLoadedStep(w);
    commandButtonClicked(w, Command::SaveStep);
}

} // namespace velkaro
