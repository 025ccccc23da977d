#pragma once

// The undo history of the open playbook. A change still on the court (a drag, a screen
// or pass option, a formation, the notes, a setting) is undone on the court; a change
// written to the playbook (a step save, a play or step command) by writing back the
// lines it changed.

#include "editing/undo_stack.h"
#include "model/play_model.h"
#include "storage/playbook_edits.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velkaro {

class MainWindow;

// What the window shows of one step, enough to put it back as it was.
struct CourtState {
    long playNumber = -1;  // -1: no play shown
    int stepIndex = -1;
    std::array<Place, TokenCount> places{};
    std::array<Place, TokenCount> stepPlaces{};
    std::array<TokenDetails, TokenCount> details;
    std::array<int, 4> boxes{};  // Show Defense, Full Court, Uniform#, Combine with Next Step
    int players = -1, cones = -1;
    std::string notes;

    bool operator==(const CourtState&) const = default;
};

CourtState captureCourt(MainWindow& w);

class EditHistory {
public:
    explicit EditHistory(MainWindow& w) : w_(w) {}

    // Runs a handler that may change the shown step and records what it changed, named
    // "Move of Player 2" when one token moved and `text` otherwise. Inside another
    // handler of the history it only runs. A control whose event comes after its value
    // changed gives `unchange`, which puts its previous value into the state before.
    void recordCourtEdit(const std::string& text, const std::function<void()>& handler,
                         const std::function<void(CourtState&)>& unchange = {});
    // Runs a handler that shows another step; changes it dropped unsaved leave the
    // history.
    void runQuiet(const std::function<void()>& handler);
    // Records a change written to the playbook: its edit (none when nothing was written)
    // and the window before and after.
    void recordFileChange(std::string text, std::optional<PlaybookEdit> edit, CourtState before, CourtState after);

    // The court's scale changed: every place the history holds moves as the shown
    // step's places did, so it still compares with the court and undoes onto it.
    void rescale(const std::function<Place(const Place&)>& move);

    void undo();
    void redo();
    // A new playbook starts a new history.
    void clear();
    const UndoStack& stack() const { return stack_; }
    // Runs a change of the history's own, or work that leaves the shown step as it found
    // it (a drawing that walks other steps): the handlers it raises record nothing and
    // drop nothing.
    void runUnrecorded(const std::function<void()>& change);

private:
    // After a step was loaded or saved: unsaved changes no longer on the court cannot
    // be undone there, and the clean mark moves to where the court shows the file.
    void settle();
    // Whether the step changed, from the clean mark: unsaved changes exist away from it.
    void markStepChanged();
    void updateMenu();

    MainWindow& w_;
    UndoStack stack_;
    int depth_ = 0;
    int fileChanges_ = 0;  // counts recordFileChange calls
};

// Puts the court back as the state shows it; the state is of the step shown.
void restoreCourt(MainWindow& w, const CourtState& state);

// Wraps the handlers wired before it, so it is wired last; the window keeps a pointer to
// the history it returns.
std::unique_ptr<EditHistory> wireEditHistory(MainWindow& w);

} // namespace velkaro
