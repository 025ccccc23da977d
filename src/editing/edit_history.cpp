#include "editing/edit_history.h"

#include "window/main_window.h"
#include "court/court_view.h"
#include "editing/play_lists.h"
#include "model/tokens.h"
#include "platform/text_file.h"

#include <memory>

namespace velkaro {

namespace {

const char* const NotesEdit = "Notes";

// "Player 2", "Defender 2", "Cone 3", "the Ball", "Pass Option 2".
std::string tokenName(int i)
{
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
        if (before.attributes[static_cast<size_t>(k)][0] != after.attributes[static_cast<size_t>(k)][0])
            return "Screen of " + tokenName(k);
    for (int i : {SecondPassOptionToken, ThirdPassOptionToken})
        if (before.attributes[static_cast<size_t>(i)][0] != after.attributes[static_cast<size_t>(i)][0])
            return tokenName(i);
    std::vector<int> moved;
    for (int i = 0; i <= TokenMax; ++i)
        if (before.places[static_cast<size_t>(i)] != after.places[static_cast<size_t>(i)])
            moved.push_back(i);
    if (moved.size() == 1)
        return "Move of " + tokenName(moved.front());
    return text;
}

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

private:
    MainWindow& w_;
    CourtState before_, after_;
};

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
    // Writes the edit's other side: the lines as they were before it, or after it.
    bool writeBack(const CourtState& show, const std::string& nothingDone)
    {
        try {
            PlaybookEdit flipped = inverted(edit_);
            w_.playbookIdentity = applyEdit(w_.PlaybookBase(), flipped);
            edit_ = std::move(flipped);
        } catch (const OutsideChangeError&) {
            w_.platform.messageBox("The playbook was changed outside Velkaro since.  " + nothingDone);
            return false;
        } catch (const std::exception&) {
            w_.platform.messageBox("The playbook could not be written.  " + nothingDone);
            return false;
        }
        showPlayStep(w_, show.playNumber, show.stepIndex);
        if (show.playNumber >= 0)
            restoreCourt(w_, show);
        return true;
    }

    MainWindow& w_;
    PlaybookEdit edit_;  // flipped while the command is undone
    CourtState before_, after_;
};

} // namespace

CourtState captureCourt(MainWindow& w)
{
    CourtState s;
    const ComboBox& plays = w.playList();
    s.playNumber = plays.listIndex() >= 0 ? plays.itemData(plays.listIndex()) : -1;
    s.stepIndex = w.stepList().listIndex();
    for (int i = 0; i <= TokenMax; ++i) {
        const auto row = static_cast<size_t>(i);
        s.places[row] = {w.imgInfielder[i].Left, w.imgInfielder[i].Top};
        for (size_t c = 0; c < 4; ++c)
            s.attributes[row][c] = w.model.TokenAttr[row][c + 1];
    }
    s.stepPos = w.model.StepPos;
    s.boxes = {w.chkQuiz1[ShowDefenseBox].value(), w.chkQuiz1[FullCourtBox].value(),
               w.chkQuiz1[UniformNumbersBox].value(), w.chkQuiz1[CombineBox].value()};
    s.players = w.cmbNumber[0].listIndex();
    s.cones = w.cmbNumber[1].listIndex();
    s.notes = w.txtSituations.text();
    return s;
}

void restoreCourt(MainWindow& w, const CourtState& s)
{
    // The settings first: their handlers redraw and show tokens by the old tables.
    const int boxes[] = {ShowDefenseBox, FullCourtBox, UniformNumbersBox, CombineBox};
    for (size_t b = 0; b < 4; ++b)
        w.chkQuiz1[boxes[b]].setValue(s.boxes[b]);
    w.cmbNumber[0].setListIndex(s.players);
    w.cmbNumber[1].setListIndex(s.cones);
    for (int i = 0; i <= TokenMax; ++i) {
        const auto row = static_cast<size_t>(i);
        w.imgInfielder[i].move(s.places[row][0], s.places[row][1]);
        for (size_t c = 0; c < 4; ++c)
            w.model.TokenAttr[row][c + 1] = s.attributes[row][c];
    }
    for (int k = 1; k <= 5; ++k)
        w.lblFielder[k].move(w.imgInfielder[k].Left, w.imgInfielder[k].Top);
    w.model.StepPos = s.stepPos;
    w.txtSituations.setText(s.notes);
    ShowCourtTokens(w, 0);
    ShowCourtTokens(w, 1);
}

void EditHistory::recordCourtEdit(const std::string& text, const std::function<void()>& handler,
                                  const std::function<void(CourtState&)>& unchange)
{
    if (depth_ > 0) {
        handler();
        return;
    }
    CourtState before = captureCourt(w_);
    if (unchange)
        unchange(before);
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
        if (after != before && after.playNumber == before.playNumber && after.stepIndex == before.stepIndex) {
            auto* last = dynamic_cast<CourtCommand*>(stack_.nextUndo());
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
        settle();
        throw;
    }
    --depth_;
    settle();
}

void EditHistory::recordFileChange(std::string text, std::optional<PlaybookEdit> edit, CourtState before,
                                   CourtState after)
{
    ++fileChanges_;
    if (!edit)
        return;
    stack_.push(std::make_unique<FileCommand>(std::move(text), w_, std::move(*edit), std::move(before), std::move(after)));
    if (w_.EditMode() != "SAVE")
        stack_.setClean();
    updateMenu();
}

void EditHistory::runOwn(const std::function<void()>& change)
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
    while (auto* last = dynamic_cast<CourtCommand*>(stack_.nextUndo())) {
        if (last->after() == now)
            break;
        stack_.dropNextUndo();
    }
    if (auto* next = dynamic_cast<CourtCommand*>(stack_.nextRedo()); next && next->before() != now)
        stack_.dropRedo();
    if (w_.EditMode() != "SAVE")
        stack_.setClean();
    updateMenu();
}

void EditHistory::markEditMode()
{
    w_.EditMode() = stack_.isClean() ? "EDIT" : "SAVE";
}

void EditHistory::undo()
{
    if (w_.playbackRunning())
        return;
    settle();
    UndoCommand* next = stack_.nextUndo();
    if (!next)
        return;
    const bool onCourt = dynamic_cast<CourtCommand*>(next) != nullptr;
    runOwn([&] {
        if (!stack_.undo())
            return;
        if (!onCourt) {
            // The file now matches the court where the unsaved changes before the
            // command began.
            size_t clean = stack_.index();
            while (clean > 0 && dynamic_cast<const CourtCommand*>(&stack_.command(clean - 1)))
                --clean;
            stack_.setClean(clean);
        }
        markEditMode();
    });
    updateMenu();
}

void EditHistory::redo()
{
    if (w_.playbackRunning())
        return;
    settle();
    UndoCommand* next = stack_.nextRedo();
    if (!next)
        return;
    const bool onCourt = dynamic_cast<CourtCommand*>(next) != nullptr;
    runOwn([&] {
        if (!stack_.redo())
            return;
        if (!onCourt)
            stack_.setClean();
        markEditMode();
    });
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
    w.history = history.get();
    EditHistory& h = *history;
    w.mnuUndo.onChoose = [&h] { h.undo(); };
    w.mnuRedo.onChoose = [&h] { h.redo(); };

    const auto recorded = [&h](std::function<void()>& handler, const std::string& text) {
        handler = [&h, inner = handler, text] { h.recordCourtEdit(text, [&] { if (inner) inner(); }); };
    };
    // Check boxes, lists and the notes raise their events once the value changed: each
    // remembers the value before, through every change, so the edit knows where it came from.
    const auto recordedValue = [&h](std::function<void()>& handler, const std::string& text, auto read, auto field) {
        auto last = std::make_shared<decltype(read())>(read());
        handler = [&h, inner = handler, text, read, field, last] {
            h.recordCourtEdit(text, [&] { if (inner) inner(); }, [&](CourtState& before) { field(before) = *last; });
            *last = read();
        };
    };
    const auto recordedDrop = [&h](std::function<void(const DragEvent&)>& handler) {
        handler = [&h, inner = handler](const DragEvent& e) {
            h.recordCourtEdit("Move", [&] { if (inner) inner(e); });
        };
    };
    const auto quiet = [&h](std::function<void()>& handler) {
        handler = [&h, inner = handler] { h.runQuiet([&] { if (inner) inner(); }); };
    };

    for (int i = 0; i <= TokenMax; ++i)
        recordedDrop(w.imgInfielder[i].onDragDrop);
    for (int k = 1; k <= 5; ++k)
        recordedDrop(w.lblFielder[k].onDragDrop);
    recordedDrop(w.panelField.onDragDrop);
    w.imgOptions.forEach([&](int, Image& option) { recordedDrop(option.onDragDrop); });
    const int boxes[] = {ShowDefenseBox, FullCourtBox, UniformNumbersBox, CombineBox};
    for (size_t slot = 0; slot < 4; ++slot) {
        CheckBox& box = w.chkQuiz1[boxes[slot]];
        recordedValue(box.onClick, box.Caption, [&box] { return box.value(); },
                      [slot](CourtState& s) -> int& { return s.boxes[slot]; });
    }
    ComboBox& players = w.cmbNumber[0];
    recordedValue(players.onClick, "Player Count", [&players] { return players.listIndex(); },
                  [](CourtState& s) -> int& { return s.players; });
    ComboBox& cones = w.cmbNumber[1];
    recordedValue(cones.onClick, "Cone Count", [&cones] { return cones.listIndex(); },
                  [](CourtState& s) -> int& { return s.cones; });
    TextBox& notes = w.txtSituations;
    recordedValue(notes.onChange, NotesEdit, [&notes] { return notes.text(); },
                  [](CourtState& s) -> std::string& { return s.notes; });
    recorded(w.cmdSave[1].onClick, "Formation");

    // Choosing a play or step, and playback, show steps from the file.
    quiet(w.stepList().onClick);
    quiet(w.playList().onClick);
    quiet(w.lstPlays.onClick);
    w.pctLineUp.forEach([&](int, Image& button) { quiet(button.onClick); });
    return history;
}

} // namespace velkaro
