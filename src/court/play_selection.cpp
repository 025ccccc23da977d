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

constexpr int StepListIndex = 0;
constexpr int PlayListIndex = 2;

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
        w.ListGuard() = "skip";
        skipOnFailure([&] { w.playList().setListIndex(std::stoi(w.LoadedPlayIndex())); });
        skipOnFailure([&] { w.lstPlays.setListIndex(std::stoi(w.LoadedPlayIndex())); });
        w.ListGuard().clear();
        return false;
    }
    if (answer == MessageResult::Yes) {
        // The save stores the step that is loaded, so the lists go back to it first.
        w.ListGuard() = "skip";
        skipOnFailure([&] { w.stepList().setListIndex(std::stoi(w.LoadedStepIndex())); });
        skipOnFailure([&] { w.playList().setListIndex(std::stoi(w.LoadedPlayIndex())); });
        w.ListGuard().clear();
        cmdSave_Click(w, 0);
    }
    return true;
}

void moveTokensToStep(MainWindow& w)
{
    for (int i = 0; i <= TokenMax; ++i) {
        const auto& pos = w.model.StepPos[static_cast<size_t>(i)];
        w.imgInfielder[i].move(pos[1], pos[2]);
    }
    for (int k = 1; k <= 5; ++k)
        w.lblFielder[k].move(w.imgInfielder[k].Left, w.imgInfielder[k].Top);
}

void rebuildStepLists(MainWindow& w)
{
    ComboBox& steps = w.stepList();
    steps.clear();
    w.lstLines.clear();
    // A play always has its first step, also when the header counts none.
    steps.addItem("1");
    w.lstLines.addItem("1");
    const long count = listedStepCount(w.StepCount());
    for (long n = 2; n <= count; ++n) {
        steps.addItem(std::to_string(n));
        w.lstLines.addItem(std::to_string(n));
    }
}

} // namespace

void wirePlaySelection(MainWindow& w)
{
    // The coach leaving an edited step for another is asked, as by the step buttons;
    // code that selects steps asks first itself, or drops the edits on purpose.
    w.stepList().onChoosing = [&w](int) { return w.playbackRunning() || AskSaveChanges(w); };
    w.stepList().onClick = [&w] { Combo2_Click(w, StepListIndex); };
    w.playList().onClick = [&w] { Combo2_Click(w, PlayListIndex); };
    w.lstPlays.onClick = [&w] { skipOnFailure([&] { w.playList().setListIndex(w.lstPlays.listIndex()); }); };
}

void Combo2_Click(MainWindow& w, int index)
{
    if (w.ListGuard() == "skip")
        return;
    if (w.stepList().listIndex() + w.playList().listIndex() < 0)
        return;
    const bool playList = index == PlayListIndex;

    if (playList) {
        if (w.EditMode() == "SAVE" && !offerToSaveBeforeLeavingPlay(w))
            return;
        if (w.cmdSave[2].Caption == "Off")
            cmdSave_Click(w, 2);  // hides the lines of the play being left
        skipOnFailure([&] { w.stepList().setListIndex(-1); });
        w.StepCount() = "1";
    }

    if (!w.playbackRunning()) {
        skipOnFailure([&] {
            const long playNumber = w.playList().itemData(w.playList().listIndex());
            LoadPlayStep(w, playbookPath(w), playNumber, w.stepList().listIndex());
        });
        w.LoadedStepIndex() = std::to_string(w.stepList().listIndex());
        w.LoadedPlayIndex() = std::to_string(w.playList().listIndex());
        moveTokensToStep(w);
    }

    if (playList) {
        rebuildStepLists(w);
        skipOnFailure([&] { w.stepList().setListIndex(0); });
        ShowCourtTokens(w, 0);
        ShowCourtTokens(w, 1);
    }
}

} // namespace velkaro
