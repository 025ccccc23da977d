#include "court/play_selection.h"

#include "window/main_window.h"
#include "window/load_play_step.h"
#include "court/court_view.h"
#include "editing/command_buttons.h"
#include "editing/save_step.h"
#include "storage/playbook_format.h"
#include "storage/step_reader.h"

#include <stdexcept>
#include <string>

namespace velkaro {

namespace {

// A statement of the selection handling that the lists refuse (no such entry, a tag
// that is not a list position) is skipped and the handling goes on.
template <typename Statement>
void skipOnFailure(Statement statement)
{
    try {
        statement();
    } catch (const std::logic_error&) {
    }
}

// False when the user cancels the change of play.
bool offerToSaveBeforeLeavingPlay(MainWindow& w)
{
    const MessageResult answer =
        w.platform.messageBox("Do you want to save changes to the current Play?", MessageButtons::YesNoCancel);
    if (answer == MessageResult::Cancel) {
        // The edited step stays, so the lists show its play again.
        w.listEventsSuspended = true;
        skipOnFailure([&] { w.playBox.setListIndex(w.loadedPlayEntry); });
        skipOnFailure([&] { w.playList.setListIndex(w.loadedPlayEntry); });
        w.listEventsSuspended = false;
        return false;
    }
    if (answer == MessageResult::Yes) {
        // The save stores the step that is loaded, so the lists go back to it first.
        w.listEventsSuspended = true;
        skipOnFailure([&] { w.stepList.setListIndex(w.loadedStepEntry); });
        skipOnFailure([&] { w.playBox.setListIndex(w.loadedPlayEntry); });
        w.listEventsSuspended = false;
        commandButtonClicked(w, Command::SaveStep);
    }
    return true;
}

void rebuildStepLists(MainWindow& w)
{
    ComboBox& steps = w.stepList;
    steps.clear();
    w.stepRangeList.clear();
    // A play always has its first step, also when the header counts none.
    steps.addItem("1");
    w.stepRangeList.addItem("1");
    const long count = listedStepCount(w.stepCount());
    for (long n = 2; n <= count; ++n) {
        steps.addItem(std::to_string(n));
        w.stepRangeList.addItem(std::to_string(n));
    }
}

// A play or a step was chosen: a play starts at its first step.
void selectionClicked(MainWindow& w, bool playChosen)
{
    if (w.listEventsSuspended)
        return;
    if (w.stepList.listIndex() + w.playBox.listIndex() < 0)
        return;

    if (playChosen) {
        if (w.stepChanged() && !offerToSaveBeforeLeavingPlay(w))
            return;
        if (w.pathsState() == PathsState::Shown)
            commandButtonClicked(w, Command::Lines);  // hides the lines of the play being left
        skipOnFailure([&] { w.stepList.setListIndex(-1); });
        w.setStepCount("1");
    }

    if (!w.playbackRunning) {
        skipOnFailure([&] {
            const long playNumber = w.playBox.itemData(w.playBox.listIndex());
            loadPlayStep(w, playbookPath(w), playNumber, w.stepList.listIndex());
        });
        w.loadedStepEntry = w.stepList.listIndex();
        w.loadedPlayEntry = w.playBox.listIndex();
        showLoadedStep(w);
    }

    if (playChosen) {
        rebuildStepLists(w);
        skipOnFailure([&] { w.stepList.setListIndex(0); });
        showCourtTokens(w, 0);
        showCourtTokens(w, 1);
    }
}

} // namespace

void wirePlaySelection(MainWindow& w)
{
    // The coach leaving an edited step for another is asked, as by the step buttons;
    // code that selects steps asks first itself, or drops the edits on purpose.
    w.stepList.onChoosing = [&w](int) { return w.playbackRunning || askSaveChanges(w); };
    w.stepList.onClick = [&w] { stepListClicked(w); };
    w.playBox.onChange = [&w] { w.playNameTyped = true; };
    w.playBox.onClick = [&w] {
        // Choosing an entry shows its name in place of anything typed.
        w.playNameTyped = false;
        playBoxClicked(w);
    };
    w.playList.onClick = [&w] { skipOnFailure([&] { w.playBox.setListIndex(w.playList.listIndex()); }); };
}

void stepListClicked(MainWindow& w)
{
    selectionClicked(w, false);
}

void playBoxClicked(MainWindow& w)
{
    selectionClicked(w, true);
}

} // namespace velkaro
