/*
 * Keeps one undo stack with two kinds of command: snapshots of the court around an edit, and
 * reversible edits of the playbook file. wireEditHistory wraps handlers the window already has, so
 * an event runs the old handler between two captures of the court, and a difference becomes a
 * command. While depth_ is above zero, nested handlers run without recording, which also keeps
 * undo and redo from recording themselves. settle drops court commands that no longer fit the
 * court, so it runs before an undo or redo and after another step is shown.
 */
#include "editing/edit_history.h"

#include "window/main_window.h"
#include "court/court_view.h"
#include "editing/play_lists.h"
#include "model/tokens.h"
#include "platform/text_file.h"

#include <memory>

namespace velkaro {

namespace {

// Both the menu text and the key by which recordCourtEdit recognises a stretch of typing it may
// extend.
const char* const NotesEdit = "Notes";

// "Player 2", "Defender 2", "Cone 3", "the Ball", "Pass Option 2".
std::string tokenName(int i)
{
    // The order of the tests matters: the two pass option tokens must be caught before the last
    // line, which would call them cones. Token 7 is a defender and takes the uniform number at
    // index 2; token 13 becomes "Cone 3".
    if (i == BallToken)
        return "the Ball";
    if (isOffensivePlayer(i))
        return "Player " + std::to_string(UniformNumber[static_cast<size_t>(i)]);
    if (i <= 10)
        return "Defender " + std::to_string(UniformNumber[static_cast<size_t>(i - 5)]);
    if (i == SecondPassOptionToken)
        return "Pass Option 2";
    if (i == ThirdPassOptionToken)
        return "Pass Option 3";
    return "Cone " + std::to_string(i - 10);
}

// What an edit of the court did, for the Edit menu.
std::string courtEditText(const std::string& text, const CourtState& before, const CourtState& after)
{
    // A screen or pass option may move its token too: the option names the change.
    for (int k = 1; k <= 5; ++k)
        if (before.details[static_cast<size_t>(k)].style != after.details[static_cast<size_t>(k)].style)
            return "Screen of " + tokenName(k);
    for (int i : {SecondPassOptionToken, ThirdPassOptionToken})
        if (before.details[static_cast<size_t>(i)].style != after.details[static_cast<size_t>(i)].style)
            return tokenName(i);
    // One changed place can name the edit; with none or several, as when a formation moves the
    // whole team, the caller's text stands.
    std::vector<int> moved;
    for (int i = 0; i <= TokenMax; ++i)
        if (before.places[static_cast<size_t>(i)] != after.places[static_cast<size_t>(i)])
            moved.push_back(i);
    if (moved.size() == 1)
        return "Move of " + tokenName(moved.front());
    return text;
}

// An edit that exists on the court and not yet in the file. It puts back a whole snapshot without
// looking at which step is shown, so it may run only after settle has confirmed that the court
// matches it.
class CourtCommand : public UndoCommand {
public:
    CourtCommand(std::string text, MainWindow& w, CourtState before, CourtState after)
        : UndoCommand(std::move(text)), w_(w), before_(std::move(before)), after_(std::move(after))
    {
    }
    bool undo() override
    {
        restoreCourt(w_, before_);
        return true;
    }
    bool redo() override
    {
        restoreCourt(w_, after_);
        return true;
    }
    const CourtState& before() const { return before_; }
    const CourtState& after() const { return after_; }
    // Typing goes on: one command for the whole stretch.
    void extend(CourtState after) { after_ = std::move(after); }
    // Both sides are converted, and the step's own places with them: a snapshot left partly in the
    // old scale would no longer equal the court, and settle would drop the command.
    void moveTo(const std::function<Place(const Place&)>& move)
    {
        for (CourtState* state : {&before_, &after_}) {
            for (Place& place : state->places)
                place = move(place);
            for (Place& place : state->stepPlaces)
                place = move(place);
        }
    }

private:
    MainWindow& w_;
    CourtState before_, after_;
};

// An edit already written to the playbook. Of its two snapshots only the play number and step
// index are used, to show the right step again; the contents are read from the file.
class FileCommand : public UndoCommand {
public:
    FileCommand(std::string text, MainWindow& w, PlaybookEdit edit, CourtState before, CourtState after)
        : UndoCommand(std::move(text)), w_(w), edit_(std::move(edit)), before_(std::move(before)),
          after_(std::move(after))
    {
    }
    bool undo() override { return writeBack(before_, "Nothing was undone."); }
    bool redo() override { return writeBack(after_, "Nothing was redone."); }

private:
    // Writes the edit's other side: the lines as they were before it, or after it, and
    // shows the step as the file then holds it: changes made outside since stay on the
    // court too, so that a later save does not write them over.
    bool writeBack(const CourtState& show, const std::string& nothingDone)
    {
        try {
            // The inverse is kept in a local until applyEdit has succeeded. If the write throws,
            // edit_ still describes what is in the file and the command can be tried again. Undo
            // stores the inverse, so redo inverts it back to the original edit.
            PlaybookEdit flipped = inverted(edit_);
            w_.playbookIdentity = applyEdit(w_.playbookBase, flipped);
            edit_ = std::move(flipped);
        } catch (const OutsideChangeError&) {
            w_.platform.messageBox("The playbook was changed outside Velkaro since.  " + nothingDone);
            return false;
        } catch (const std::exception&) {
            w_.platform.messageBox("The playbook could not be written.  " + nothingDone);
            return false;
        }
        showPlayStep(w_, show.playNumber, show.stepIndex);
        return true;
    }

    MainWindow& w_;
    PlaybookEdit edit_;  // flipped while the command is undone
    CourtState before_, after_;
};

} // namespace

CourtState captureCourt(MainWindow& w)
{
    // Snapshots are compared as a whole, so a setting left out here could change on the court
    // without the history noticing.
    CourtState s;
    const ComboBox& plays = w.playBox;
    // With no play selected there is no item to ask for its number, so -1 stands for none.
    s.playNumber = plays.listIndex() >= 0 ? plays.itemData(plays.listIndex()) : -1;
    s.stepIndex = w.stepList.listIndex();
    for (int i = 0; i <= TokenMax; ++i) {
        const auto row = static_cast<size_t>(i);
        s.places[row] = {w.tokens[i].Left, w.tokens[i].Top};
    }
    s.details = w.model.details;
    s.stepPlaces = w.model.stepPlaces;
    s.boxes = {w.showDefenseBox.value(), w.fullCourtBox.value(),
               w.uniformNumbersBox.value(), w.combineBox.value()};
    s.players = w.playersBox.listIndex();
    s.cones = w.conesBox.listIndex();
    s.notes = w.notesBox.text();
    return s;
}

void restoreCourt(MainWindow& w, const CourtState& s)
{
    // The settings first: their handlers redraw and show tokens by the old tables.
    CheckBox* const boxes[] = {&w.showDefenseBox, &w.fullCourtBox, &w.uniformNumbersBox, &w.combineBox};
    // The order of the boxes is the one captureCourt stores and wireEditHistory uses for its
    // slots; the three must stay the same. Handlers raised from here must find depth_ above zero,
    // or the restoring would be recorded as a new edit.
    for (size_t b = 0; b < 4; ++b)
        boxes[b]->setValue(s.boxes[b]);
    w.playersBox.setListIndex(s.players);
    w.conesBox.setListIndex(s.cones);
    for (int i = 0; i <= TokenMax; ++i) {
        const auto row = static_cast<size_t>(i);
        w.tokens[i].move(s.places[row].left, s.places[row].top);
    }
    // The number labels lie on top of the offensive players and have to follow them.
    for (int k = 1; k <= 5; ++k)
        w.uniformLabels[k].move(w.tokens[k].Left, w.tokens[k].Top);
    w.model.details = s.details;
    w.model.stepPlaces = s.stepPlaces;
    w.notesBox.setText(s.notes);
    showCourtTokens(w, 0);
    showCourtTokens(w, 1);
}

void EditHistory::recordCourtEdit(const std::string& text, const std::function<void()>& handler,
                                  const std::function<void(CourtState&)>& unchange)
{
    // An outer call is already recording or has recording turned off, so the change belongs to it.
    if (depth_ > 0) {
        handler();
        return;
    }
    CourtState before = captureCourt(w_);
    if (unchange)
        unchange(before);
    // The count is compared after the handler: if it grew, recordFileChange ran inside and a
    // second command here would undo the same change twice.
    const int fileChanges = fileChanges_;
    ++depth_;
    try {
        handler();
    } catch (...) {
        --depth_;
        throw;
    }
    --depth_;
    // A save inside the handler holds the change in its own command.
    if (fileChanges_ == fileChanges) {
        CourtState after = captureCourt(w_);
        // A handler that ended on another play or step made no edit of the first one, and a
        // snapshot of one step must not be restored onto another.
        if (after != before && after.playNumber == before.playNumber && after.stepIndex == before.stepIndex) {
            auto* last = dynamic_cast<CourtCommand*>(stack_.nextUndo());
            // Typing "a" and then "b" into empty notes records "" to "a" first; the second event
            // starts at "a", where the last command ended, so that command is extended to "ab" and
            // one undo empties the box. A waiting redo prevents this, since extending would leave
            // it following a state it did not start from.
            if (text == NotesEdit && !stack_.canRedo() && last && last->text() == NotesEdit && last->after() == before)
                last->extend(std::move(after));
            else
                stack_.push(std::make_unique<CourtCommand>(courtEditText(text, before, after), w_, before, std::move(after)));
        }
    }
    updateMenu();
}

void EditHistory::runQuiet(const std::function<void()>& handler)
{
    if (depth_ > 0) {
        handler();
        return;
    }
    ++depth_;
    try {
        handler();
    } catch (...) {
        --depth_;
        // The handler may have loaded part of a step before it threw, so the stack is checked
        // against the court here too.
        settle();
        throw;
    }
    --depth_;
    settle();
}

void EditHistory::recordFileChange(std::string text, std::optional<PlaybookEdit> edit, CourtState before,
                                   CourtState after)
{
    // Counted even without an edit, so that the surrounding recordCourtEdit still knows a save
    // took place.
    ++fileChanges_;
    if (!edit)
        return;
    stack_.push(std::make_unique<FileCommand>(std::move(text), w_, std::move(*edit), std::move(before), std::move(after)));
    // Must follow the push, so that the clean mark lies after the new command.
    if (!w_.stepChanged())
        stack_.setClean();
    updateMenu();
}

void EditHistory::runUnrecorded(const std::function<void()>& change)
{
    ++depth_;
    try {
        change();
    } catch (...) {
        --depth_;
        throw;
    }
    --depth_;
}

void EditHistory::settle()
{
    const CourtState now = captureCourt(w_);
    // Walks back until a command ends at what the court shows, or a file command or the empty
    // stack stops it. With unsaved moves A to B and B to C, a court showing B loses only the
    // second, and a court showing A loses both.
    while (auto* last = dynamic_cast<CourtCommand*>(stack_.nextUndo())) {
        if (last->after() == now)
            break;
        stack_.dropNextUndo();
    }
    // Redoing starts from the command's before state; if the court is elsewhere, it and what
    // follows it cannot be replayed.
    if (auto* next = dynamic_cast<CourtCommand*>(stack_.nextRedo()); next && next->before() != now)
        stack_.dropRedo();
    if (!w_.stepChanged())
        stack_.setClean();
    updateMenu();
}

void EditHistory::rescale(const std::function<Place(const Place&)>& move)
{
    // File commands are skipped because the places in their snapshots are never read.
    for (std::size_t i = 0; i < stack_.count(); ++i)
        if (auto* court = dynamic_cast<CourtCommand*>(&stack_.command(i)))
            court->moveTo(move);
}

void EditHistory::markStepChanged()
{
    w_.setStepChanged(!stack_.isClean());
}

void EditHistory::undo()
{
    if (w_.playbackRunning)
        return;
    settle();
    UndoCommand* next = stack_.nextUndo();
    if (!next)
        return;
    // Decided before the stack moves on, while next is still the command about to run.
    const bool onCourt = dynamic_cast<CourtCommand*>(next) != nullptr;
    runUnrecorded([&] {
        // A file command that could not write returns false; the clean mark and the changed flag
        // then stay as they were.
        if (!stack_.undo())
            return;
        if (!onCourt)
            stack_.setClean();  // the court shows the file
        // Comes last because handlers raised by the restoring may have set the changed flag
        // themselves.
        markStepChanged();
    });
    // Unsaved changes made before the command were on a court the file no longer shows.
    if (!onCourt)
        settle();
    updateMenu();
}

void EditHistory::redo()
{
    if (w_.playbackRunning)
        return;
    // Drops a redo that does not start from the present court, so what nextRedo returns can be
    // applied.
    settle();
    UndoCommand* next = stack_.nextRedo();
    if (!next)
        return;
    const bool onCourt = dynamic_cast<CourtCommand*>(next) != nullptr;
    runUnrecorded([&] {
        if (!stack_.redo())
            return;
        if (!onCourt)
            stack_.setClean();
        markStepChanged();
    });
    if (!onCourt)
        settle();
    updateMenu();
}

void EditHistory::clear()
{
    stack_.clear();
    updateMenu();
}

void EditHistory::updateMenu()
{
    w_.mnuUndo.Enabled = stack_.canUndo();
    w_.mnuUndo.Caption = stack_.canUndo() ? "Undo " + stack_.undoText() : "Undo";
    w_.mnuRedo.Enabled = stack_.canRedo();
    w_.mnuRedo.Caption = stack_.canRedo() ? "Redo " + stack_.redoText() : "Redo";
}

std::unique_ptr<EditHistory> wireEditHistory(MainWindow& w)
{
    auto history = std::make_unique<EditHistory>(w);
    // The window gets a plain pointer and the handlers a reference, while the caller owns the
    // object. It must live as long as those handlers can be raised; moving the returned pointer
    // does not move the history itself.
    w.history = history.get();
    EditHistory& h = *history;
    w.mnuUndo.onChoose = [&h] { h.undo(); };
    w.mnuRedo.onChoose = [&h] { h.redo(); };

    const auto recorded = [&h](std::function<void()>& handler, const std::string& text) {
        // The old handler is copied into the new one before being replaced. It may be empty, and
        // calling an empty std::function throws, hence the test.
        handler = [&h, inner = handler, text] { h.recordCourtEdit(text, [&] { if (inner) inner(); }); };
    };
    // Check boxes, lists and the notes raise their events once the value changed: each
    // remembers the value before, through every change, so the edit knows where it came from.
    const auto recordedValue = [&h](std::function<void()>& handler, const std::string& text, auto read, auto field) {
        // Shared so that copies of the handler see one remembered value. When the player list goes
        // from entry 4 to 3, the event already reads 3, and the 4 kept here is put into the before
        // state. It is refreshed after nested, unrecorded events too, so an undo does not leave it
        // stale.
        auto last = std::make_shared<decltype(read())>(read());
        handler = [&h, inner = handler, text, read, field, last] {
            h.recordCourtEdit(text, [&] { if (inner) inner(); }, [&](CourtState& before) { field(before) = *last; });
            *last = read();
        };
    };
    const auto recordedDrop = [&h](std::function<void(const DragEvent&)>& handler) {
        handler = [&h, inner = handler](const DragEvent& e) {
            // "Move" appears only when the drop changed several places; otherwise courtEditText
            // finds the token's name.
            h.recordCourtEdit("Move", [&] { if (inner) inner(e); });
        };
    };
    const auto recordedKey = [&h](std::function<void(int)>& handler) {
        handler = [&h, inner = handler](int key) { h.recordCourtEdit("Move", [&] { if (inner) inner(key); }); };
    };
    const auto quiet = [&h](std::function<void()>& handler) {
        handler = [&h, inner = handler] { h.runQuiet([&] { if (inner) inner(); }); };
    };

    // A drop handler left unwrapped would change the court with no command for it, and the next
    // settle would then drop the court commands before it.
    for (int i = 0; i <= TokenMax; ++i)
        recordedDrop(w.tokens[i].onDragDrop);
    for (int k = 1; k <= 5; ++k)
        recordedDrop(w.uniformLabels[k].onDragDrop);
    recordedDrop(w.courtPanel.onDragDrop);
    recordedKey(w.courtPanel.onKeyDown);
    w.markButtons.forEach([&](int, Image& option) { recordedDrop(option.onDragDrop); });
    CheckBox* const boxes[] = {&w.showDefenseBox, &w.fullCourtBox, &w.uniformNumbersBox, &w.combineBox};
    for (size_t slot = 0; slot < 4; ++slot) {
        CheckBox& box = *boxes[slot];
        recordedValue(box.onClick, box.Caption, [&box] { return box.value(); },
                      [slot](CourtState& s) -> int& { return s.boxes[slot]; });
    }
    ComboBox& players = w.playersBox;
    recordedValue(players.onClick, "Player Count", [&players] { return players.listIndex(); },
                  [](CourtState& s) -> int& { return s.players; });
    ComboBox& cones = w.conesBox;
    recordedValue(cones.onClick, "Cone Count", [&cones] { return cones.listIndex(); },
                  [](CourtState& s) -> int& { return s.cones; });
    TextBox& notes = w.notesBox;
    recordedValue(notes.onChange, NotesEdit, [&notes] { return notes.text(); },
                  [](CourtState& s) -> std::string& { return s.notes; });
    recorded(w.resetButton.onClick, "Formation");

    // Choosing a play or step, and playback, show steps from the file.
    quiet(w.stepList.onClick);
    quiet(w.playBox.onClick);
    quiet(w.playList.onClick);
    for (Image* button : {&w.helpButton, &w.stepBackButton, &w.stepForwardButton, &w.startAnimationButton,
                          &w.lowerStepBackButton, &w.lowerStepForwardButton})
        quiet(button->onClick);
    return history;
}

} // namespace velkaro
