/*
 * Carries out the commands that change whole plays and steps, from the button or menu entry to the
 * undo record. A command first gets past a running animation and an unsaved step, then takes its
 * play and step from the lists, asks for a name or a confirmation where it needs one, and hands
 * the storage edit as a lambda to applyCommand. The lists must be read after the save question,
 * since a save can refill them. applyCommand then runs the edit, shows its outcome and records it,
 * so a command that returns early leaves no undo entry.
 */
#include "editing/playbook_commands.h"

#include "window/main_window.h"
#include "editing/command_buttons.h"
#include "editing/edit_history.h"
#include "editing/play_lists.h"
#include "editing/save_step.h"
#include "platform/text_file.h"
#include "storage/playbook_edits.h"

#include <functional>
#include <optional>
#include <string>

namespace velkaro {

namespace {

// Commands wait for the animation to end, and for an unsaved step to be saved or dropped.
bool readyForCommand(MainWindow& w)
{
    // The order matters: during playback the save question is not even asked. A cancelled
    // question, or a save that leaves the step unsaved, also stops the command.
    return !w.playbackRunning && askSaveChanges(w);
}

// The play number shown; nullopt, with the user told, when there is none.
std::optional<long> shownPlay(MainWindow& w)
{
    const ComboBox& plays = w.playBox;
    // An index of -1 means no play is selected, so there is no entry to take a number from.
    if (plays.listIndex() < 0) {
        w.platform.messageBox("Press <NEW> first to create your first play");
        return std::nullopt;
    }
    return plays.itemData(plays.listIndex());
}

// The shown play once an unsaved step is saved or dropped; nullopt when the command
// cannot run.
std::optional<long> playForCommand(MainWindow& w)
{
    if (!readyForCommand(w))
        return std::nullopt;
    return shownPlay(w);
}

std::string quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

// Writes the command's edit, shows what it made and records it for undo.
void applyCommand(MainWindow& w, const std::string& text, const std::function<EditOutcome()>& edit)
{
    EditHistory& history = *w.history;
    history.runQuiet([&] {
        // Captured before the edit, because showPlayStep loads another state over the court; the
        // matching "after" state is captured once that is done.
        CourtState before = captureCourt(w);
        EditOutcome outcome;
        try {
            outcome = edit();
        } catch (const EditError& e) {
            // Returning here leaves only the lambda: the lists, the court and playbookIdentity
            // stay as they were and nothing is recorded.
            w.platform.messageBox(e.what());
            return;
        } catch (const FileError& e) {
            reportFileFailure(w, e);
            return;
        }
        // Saving a step compares this identity with the playbook it finds. Without the update, the
        // next save would take this command's own rewrite for a change made outside.
        w.playbookIdentity = outcome.identity;
        // A stepCount of 0 means there is no play to return to; -1 is passed instead, so that
        // showPlayStep falls back to the old list position.
        showPlayStep(w, outcome.stepCount > 0 ? outcome.playNumber : -1, static_cast<int>(outcome.step));
        history.recordFileChange(text, std::move(outcome.edit), std::move(before), captureCourt(w));
    });
}

// Returns nullopt when the prompt gives no name, and callers then stop without an edit. A name
// left empty is replaced by defaultPlayName instead of stopping the command.
std::optional<std::string> askName(MainWindow& w, const std::string& prompt, const std::string& title,
                                   const std::string& initial)
{
    std::optional<std::string> name = w.platform.inputText(prompt, title, initial);
    if (name && name->empty())
        name = std::string(defaultPlayName);
    return name;
}

// Collects the new play's settings from what the window shows, with the tokens' present places as
// its starting positions, converted from window to file units by the model's scale.
NewPlaySettings newPlaySettings(MainWindow& w, std::string name)
{
    NewPlaySettings play;
    play.name = std::move(name);
    play.showDefense = w.showDefenseBox.value();
    play.fullCourt = w.fullCourtBox.value();
    // A playbook without plays has no counts chosen yet: a new play starts with five
    // players and no cones, so there is someone to drag.
    if (w.playersBox.listIndex() >= 0)
        play.players = w.playersBox.listIndex();
    // The list index is itself the count, so index 2 means two cones; -1 keeps the default in
    // NewPlaySettings.
    if (w.conesBox.listIndex() >= 0)
        play.cones = w.conesBox.listIndex();
    play.uniformNumbers = w.uniformNumbersBox.value();
    for (int i = 0; i <= TokenMax; ++i) {
        const auto row = static_cast<size_t>(i);
        play.x[row] = toFileUnits(w.tokens[i].Left, w.model.scaleX);
        play.y[row] = toFileUnits(w.tokens[i].Top, w.model.scaleY);
    }
    return play;
}

// Takes a zero-based step and names it as the coach counts: "Delete" with 2 gives "Delete Step 3".
std::string stepText(const std::string& what, int step)
{
    return what + " Step " + std::to_string(step + 1);
}

// Used by Delete Play and by deleting a play's only step, so both are recorded under the same
// text. Callers ask for confirmation first.
void deleteShownPlay(MainWindow& w, long play)
{
    applyCommand(w, "Delete Play", [&] { return deletePlay(w.playbookBase, play); });
}

} // namespace

void newPlayCommand(MainWindow& w)
{
    if (!readyForCommand(w))
        return;
    const auto name = askName(w, "Name of the new play:", "New Play", std::string(defaultPlayName));
    if (!name)
        return;
    const NewPlaySettings play = newPlaySettings(w, *name);
    applyCommand(w, "New Play", [&] { return newPlay(w.playbookBase, play); });
}

void renamePlayCommand(MainWindow& w)
{
    const auto play = playForCommand(w);
    if (!play)
        return;
    const auto name = askName(w, "New name of the play:", "Rename Play", w.playBox.Caption);
    if (!name)
        return;
    applyCommand(w, "Rename Play", [&] { return renamePlay(w.playbookBase, *play, *name); });
}

void duplicatePlayCommand(MainWindow& w)
{
    if (const auto play = playForCommand(w))
        applyCommand(w, "Duplicate Play", [&] { return duplicatePlay(w.playbookBase, *play); });
}

void deletePlayCommand(MainWindow& w)
{
    const auto play = playForCommand(w);
    if (!play)
        return;
    if (w.platform.messageBox("Delete the play " + quoted(w.playBox.Caption) + "?", MessageButtons::YesNo)
        == MessageResult::Yes)
        deleteShownPlay(w, *play);
}

void mirrorPlayCommand(MainWindow& w)
{
    if (const auto play = playForCommand(w))
        applyCommand(w, "Mirror Play", [&] { return mirrorPlay(w.playbookBase, *play); });
}

void movePlayCommand(MainWindow& w, int by)
{
    const auto play = playForCommand(w);
    if (!play)
        return;
    // Moving the first play up gives -1 and moving the last one down gives listCount(); both end
    // quietly without an edit.
    const int to = w.playBox.listIndex() + by;
    if (to < 0 || to >= w.playBox.listCount())
        return;
    applyCommand(w, by < 0 ? "Move Play Up" : "Move Play Down", [&] { return movePlay(w.playbookBase, *play, to); });
}

void addStepCommand(MainWindow& w)
{
    if (const auto play = playForCommand(w))
        applyCommand(w, "Add Step", [&] { return addStep(w.playbookBase, *play); });
}

void insertStepCommand(MainWindow& w)
{
    const auto play = playForCommand(w);
    const int step = w.stepList.listIndex();
    if (!play || step < 0)
        return;
    // The new step follows the shown one, hence the + 1: with index 1 shown, the text reads
    // "Insert Step 3".
    applyCommand(w, stepText("Insert", step + 1), [&] { return insertStepAfter(w.playbookBase, *play, step); });
}

void deleteStepCommand(MainWindow& w)
{
    const auto play = playForCommand(w);
    const int step = w.stepList.listIndex();
    if (!play || step < 0)
        return;
    const std::string name = quoted(w.playBox.Caption);
    if (w.stepList.listCount() == 1) {
        // A play keeps at least one step.
        if (w.platform.messageBox(name + " has only one step.  Delete the play?", MessageButtons::YesNo)
            == MessageResult::Yes)
            deleteShownPlay(w, *play);
        // Either answer ends here, so deleteStep is not called for a play's only step.
        return;
    }
    if (w.platform.messageBox("Delete step " + std::to_string(step + 1) + " of " + name + "?", MessageButtons::YesNo)
        == MessageResult::Yes)
        applyCommand(w, stepText("Delete", step), [&] { return deleteStep(w.playbookBase, *play, step); });
}

void moveStepCommand(MainWindow& w, int by)
{
    const auto play = playForCommand(w);
    const int step = w.stepList.listIndex();
    const int to = step + by;
    // step needs its own test: with nothing selected, -1 moved by +1 gives 0, which would pass the
    // checks on the target.
    if (!play || step < 0 || to < 0 || to >= w.stepList.listCount())
        return;
    applyCommand(w, stepText("Move", step) + (by < 0 ? " Earlier" : " Later"),
                 [&] { return moveStep(w.playbookBase, *play, step, to); });
}

void wirePlaybookCommands(MainWindow& w)
{
    const auto both = [](Control& button, MenuEntry& entry, std::function<void()> command) {
        // The button gets a copy first and the menu entry takes the original; the other way round,
        // the button would be given a moved-from function.
        button.onClick = command;
        entry.onChoose = std::move(command);
    };
    // The handlers hold a reference to the window, so it must outlive them.
    both(w.newPlayButton, w.mnuNewPlay, [&w] { newPlayCommand(w); });
    both(w.addStepButton, w.mnuAddStep, [&w] { addStepCommand(w); });
    w.mnuRenamePlay.onChoose = [&w] { renamePlayCommand(w); };
    w.mnuDuplicatePlay.onChoose = [&w] { duplicatePlayCommand(w); };
    w.mnuDeletePlay.onChoose = [&w] { deletePlayCommand(w); };
    w.mnuMirrorPlay.onChoose = [&w] { mirrorPlayCommand(w); };
    w.mnuMovePlayUp.onChoose = [&w] { movePlayCommand(w, -1); };
    w.mnuMovePlayDown.onChoose = [&w] { movePlayCommand(w, 1); };
    w.mnuInsertStep.onChoose = [&w] { insertStepCommand(w); };
    w.mnuDeleteStep.onChoose = [&w] { deleteStepCommand(w); };
    w.mnuMoveStepEarlier.onChoose = [&w] { moveStepCommand(w, -1); };
    w.mnuMoveStepLater.onChoose = [&w] { moveStepCommand(w, 1); };
}

} // namespace velkaro
