#include "editing/save_step.h"

#include "window/main_window.h"
#include "court/court_view.h"
#include "editing/command_buttons.h"
#include "editing/edit_history.h"
#include "editing/lines.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "window/load_play_step.h"
#include "storage/play_list.h"
#include "storage/playbook_edits.h"
#include "storage/playbook_format.h"
#include "storage/step_reader.h"
#include "storage/step_rewrite.h"
#include "storage/write_error.h"

#include <array>
#include <cmath>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

namespace velkaro {

namespace {

// Where one token moved in the shown step. x and y are apart: a coordinate is set only
// when that coordinate changed.
struct MovedToken {
    std::optional<double> oldX, oldY, newX, newY;
};
using MovedTokens = std::array<MovedToken, TokenCount>;

// The shown step as edited, to put back on the court when the save fails after later
// steps were loaded over it.
struct EditedStep {
    int stepIndex = 0;
    std::array<std::array<double, 2>, TokenCount> places{};
    decltype(PlayModel::StepPos) stepPos{};
    std::array<std::string, TokenCount> styles;
    std::string notes;
    int combine = 0;
};

int listPosition(const std::string& text)
{
    return static_cast<int>(std::lround(val(text)));
}

EditedStep captureEditedStep(MainWindow& w)
{
    EditedStep step;
    step.stepIndex = w.stepList().listIndex();
    for (int i = 0; i <= TokenMax; ++i) {
        const auto row = static_cast<size_t>(i);
        step.places[row] = {w.imgInfielder[i].Left, w.imgInfielder[i].Top};
        step.styles[row] = w.model.TokenAttr[row][1];
    }
    step.stepPos = w.model.StepPos;
    step.notes = w.txtSituations.text();
    step.combine = w.chkQuiz1[CombineBox].value();
    return step;
}

// Records the moves of the shown step and hides the tokens while the steps are written.
MovedTokens recordMoves(MainWindow& w)
{
    MovedTokens moved;
    for (int i = 0; i <= TokenMax; ++i) {
        Image& token = w.imgInfielder[i];
        const auto& stored = w.model.StepPos[static_cast<size_t>(i)];
        MovedToken& m = moved[static_cast<size_t>(i)];
        if (stored[1] != token.Left) {
            m.oldX = stored[1];
            m.newX = token.Left;
        }
        if (stored[2] != token.Top) {
            m.oldY = stored[2];
            m.newY = token.Top;
        }
        token.Visible = false;
    }
    return moved;
}

// A later step: a moved coordinate follows where the token still stood at its old place.
void carryMoves(MainWindow& w, const MovedTokens& moved)
{
    for (int i = 0; i <= TokenMax; ++i) {
        Image& token = w.imgInfielder[i];
        const MovedToken& m = moved[static_cast<size_t>(i)];
        if (m.oldX && *m.oldX == token.Left)
            token.Left = *m.newX;
        if (m.oldY && *m.oldY == token.Top)
            token.Top = *m.newY;
    }
}

void showPlayTokens(MainWindow& w)
{
    for (int i = 0; i <= 5; ++i)
        w.imgInfielder[i].Visible = true;
    if (w.chkQuiz1[ShowDefenseBox].value() == 1) {
        for (int i = 6; i <= 10; ++i)
            w.imgInfielder[i].Visible = true;
    }
    ShowCourtTokens(w, 0);
    ShowCourtTokens(w, 1);
}

} // namespace

ShownLines shownStepLines(MainWindow& w, long playNumber, int stepIndex)
{
    HeaderData header;
    header.playNumber = playNumber;
    header.stepCount = std::lround(val(w.StepCount()));
    header.showDefense = w.chkQuiz1[ShowDefenseBox].value();
    header.fullCourt = w.chkQuiz1[FullCourtBox].value();
    header.name = w.playList().Caption;
    header.players = w.cmbNumber[0].listIndex();
    header.cones = w.cmbNumber[1].listIndex();
    header.uniformNumbers = w.chkQuiz1[UniformNumbersBox].value();

    StepLineData step;
    step.stepIndex = stepIndex;
    step.playNumber = playNumber;
    step.stepCaption = w.stepList().Caption;
    step.name = w.playList().Caption;
    step.notes = sanitizeNotes(w.txtSituations.text());
    step.combine = w.chkQuiz1[CombineBox].value();

    for (int i = 0; i <= TokenMax; ++i) {
        const auto row = static_cast<size_t>(i);
        const auto& attr = w.model.TokenAttr[row];
        header.styles[row] = attr[1];
        header.captions[row] = attr[2];
        header.colours[row] = attr[3];
        header.widths[row] = attr[4];
        step.styles[row] = attr[1];
        step.x[row] = toFileUnits(w.imgInfielder[i].Left, w.model.ScaleX);
        step.y[row] = toFileUnits(w.imgInfielder[i].Top, w.model.ScaleY);
    }
    return {{headerKey(playNumber), buildHeaderLine(header)}, {stepKey(stepIndex, playNumber), buildStepLine(step)}};
}

namespace {

// A later step as loading it would show it (the header is the one this save writes, so
// it is not read again), with the moved tokens carried.
void showLaterStep(MainWindow& w, int stepIndex, std::string_view line, const MovedTokens& moved)
{
    w.ListGuard() = "skip";
    w.stepList().setListIndex(stepIndex);
    w.ListGuard().clear();
    applyStepLine(w, line);
    for (int i = 0; i <= TokenMax; ++i) {
        const auto& pos = w.model.StepPos[static_cast<size_t>(i)];
        w.imgInfielder[i].Left = pos[1];
        w.imgInfielder[i].Top = pos[2];
    }
    carryMoves(w, moved);
}

// The playbook was changed by someone else since the program read or wrote it: the
// coach's changes go onto the step as it now stands in the file, so that both edits
// survive. Moved tokens take their new places; the notes, styles and settings the coach
// did not change take the file's. A step no longer in the file is written as shown.
void applyEditsToStepInFile(MainWindow& w, const std::string& path, long playNumber, int cur, const MovedTokens& moved)
{
    if (readStepLines(path, playNumber, cur, cur).empty())
        return;
    const MainWindow::LoadedValues before = w.asLoaded;
    const MainWindow::LoadedValues edited = w.loadedValues();
    LoadPlayStep(w, path, playNumber, cur);
    for (int i = 0; i <= TokenMax; ++i) {
        Image& token = w.imgInfielder[i];
        const auto& pos = w.model.StepPos[static_cast<size_t>(i)];
        const MovedToken& m = moved[static_cast<size_t>(i)];
        token.Left = m.newX ? *m.newX : pos[1];
        token.Top = m.newY ? *m.newY : pos[2];
    }
    if (edited.notes != before.notes)
        w.txtSituations.setText(edited.notes);
    for (size_t i = 0; i < edited.styles.size(); ++i) {
        if (edited.styles[i] != before.styles[i])
            w.model.TokenAttr[i][1] = edited.styles[i];
    }
    if (edited.combine != before.combine)
        w.chkQuiz1[CombineBox].setValue(edited.combine);
    if (edited.showDefense != before.showDefense)
        w.chkQuiz1[ShowDefenseBox].setValue(edited.showDefense);
    if (edited.fullCourt != before.fullCourt)
        w.chkQuiz1[FullCourtBox].setValue(edited.fullCourt);
    if (edited.players != before.players)
        w.cmbNumber[0].setListIndex(edited.players);
    if (edited.cones != before.cones)
        w.cmbNumber[1].setListIndex(edited.cones);
    if (edited.stepCount != before.stepCount)
        w.StepCount() = edited.stepCount;
}

// The whole save command in one rewrite: the shown step and, from `cur` + 1 to `last`,
// every later step that has a line in the file, computed first and swapped in together.
// Returns whether the playbook had been changed by someone else; `written` gets what the
// rewrite changed, for undo.
bool writeSteps(MainWindow& w, int cur, int last, std::optional<PlaybookEdit>& written)
{
    PlaybookRewrite rewrite = lockForSave(w.PlaybookBase());
    const bool changedOutside = rewrite.found() != w.playbookIdentity;
    const ComboBox& plays = w.playList();
    const long playNumber = plays.itemData(plays.listIndex());
    auto warnBadPlayNumber = [&] {
        if (playNumber < 0)
            w.platform.messageBox("Bad data encountered saving play.  Play number is " + std::to_string(playNumber));
    };

    const MovedTokens moved = recordMoves(w);
    PlayRewrite lines;
    try {
        if (changedOutside)
            applyEditsToStepInFile(w, rewrite.playbookPath(), playNumber, cur, moved);
        warnBadPlayNumber();
        const ShownLines shown = shownStepLines(w, playNumber, cur);
        lines = {shown.header.key, shown.header.line, {shown.step}};
        if (cur < last) {
            // Only steps with a line are followed: a damaged step count makes up no steps.
            for (const auto& [index, line] : readStepLines(rewrite.playbookPath(), playNumber, cur + 1, last)) {
                showLaterStep(w, static_cast<int>(index), line, moved);
                warnBadPlayNumber();
                lines.steps.push_back(shownStepLines(w, playNumber, static_cast<int>(index)).step);
            }
        }
    } catch (const StepRewriteError&) {
        throw;
    } catch (const FileError& e) {
        throw StepRewriteError(SaveFailure::OpenPlaybook, e);
    }
    showPlayTokens(w);
    try {
        SavedEdit saved = playStepsEdit(rewrite, w.PlaybookTitle(), lines);
        w.playbookIdentity = saved.identity;
        written = std::move(saved.edit);
    } catch (const StepRewriteError&) {
        // Failed after the swap: the playbook is this save's, not someone else's.
        if (rewrite.swappedIn())
            w.playbookIdentity = rewrite.swappedIn();
        throw;
    }
    return changedOutside;
}

// After a save into a playbook changed outside: plays added, renamed or removed there
// show in the lists, which still point at the shown play.
void rereadPlayList(MainWindow& w)
{
    const PlayListFile file = readPlayList(playbookPath(w), TitleLine::Skip);
    ComboBox& plays = w.playList();
    bool same = static_cast<int>(file.entries.size()) == plays.listCount();
    for (int i = 0; same && i < plays.listCount(); ++i) {
        const PlayListEntry& entry = file.entries[static_cast<size_t>(i)];
        same = entry.number == plays.itemData(i) && entry.name == plays.item(i);
    }
    if (same)
        return;
    const long shown = plays.itemData(plays.listIndex());
    w.ListGuard() = "skip";
    plays.clear();
    w.lstPlays.clear();
    int selected = -1;
    for (const PlayListEntry& entry : file.entries) {
        if (selected < 0 && entry.number == shown)
            selected = plays.listCount();
        plays.addItem(entry.name, entry.number);
        w.lstPlays.addItem(entry.name);
    }
    plays.setListIndex(selected);
    w.ListGuard().clear();
    w.LoadedPlayIndex() = std::to_string(selected);
}

// The playbook could not be read or put in place. A missing one is started with its
// title line, so the next save finds it; an existing one is left alone.
void reportPlaybookUnavailable(MainWindow& w)
{
    w.platform.messageBox(w.PlaybookBase());
    if (w.PlaybookBase().empty() || fileExists(playbookPath(w)))
        return;
    try {
        LineWriter file(playbookPath(w), LineWriter::Mode::Append);
        file.writeLine(w.PlaybookTitle());
        file.writeLine("|");
        file.commit();
    } catch (const FileError&) {
        reportCommandFailure(w);
    }
}

// After a failed save: the edited step back on the court, still unsaved.
void keepStepUnsaved(MainWindow& w, const EditedStep& edited)
{
    ComboBox& steps = w.stepList();
    if (steps.listIndex() != edited.stepIndex) {
        w.ListGuard() = "skip";
        steps.setListIndex(edited.stepIndex);
        w.ListGuard().clear();
        w.LoadedStepIndex() = std::to_string(edited.stepIndex);
        w.model.StepPos = edited.stepPos;
        for (int i = 0; i <= TokenMax; ++i) {
            const auto row = static_cast<size_t>(i);
            w.model.TokenAttr[row][1] = edited.styles[row];
            w.imgInfielder[i].move(edited.places[row][0], edited.places[row][1]);
        }
        for (int k = 1; k <= 5; ++k)
            w.lblFielder[k].move(w.imgInfielder[k].Left, w.imgInfielder[k].Top);
        w.txtSituations.setText(edited.notes);
        w.chkQuiz1[CombineBox].setValue(edited.combine);
    }
    showPlayTokens(w);
    w.EditMode() = "SAVE";
}

void reloadStep(MainWindow& w, int index)
{
    ComboBox& steps = w.stepList();
    if (steps.listIndex() != index)
        steps.setListIndex(index);
    else
        steps.click();  // selecting the selected entry again still reloads it
}

// The save of steps `cur` to `last` and what it shows after; `written` gets what it wrote.
void saveShownSteps(MainWindow& w, int cur, int last, const EditedStep& edited, std::optional<PlaybookEdit>& written)
{
    bool changedOutside = false;
    try {
        changedOutside = writeSteps(w, cur, last, written);
    } catch (const StepRewriteError& e) {
        if (e.phase == SaveFailure::Refused) {
            // Locked by another writer, write-protected, or no file at all: nothing was
            // written, and the step stays unsaved unless a try again succeeds.
            keepStepUnsaved(w, edited);
            const MessageResult answer =
                w.platform.messageBox(writeErrorText(e.number), MessageButtons::YesNo, "Write Error");
            if (answer == MessageResult::Yes)
                SaveCurrentStep(w);
            else
                w.setStatus(std::string("Step not saved: ") + e.what());
            return;
        }
        if (e.phase == SaveFailure::WriteWork)
            reportCommandFailure(w);
        else
            reportPlaybookUnavailable(w);
        keepStepUnsaved(w, edited);
        return;
    } catch (const std::exception&) {
        reportCommandFailure(w);
        keepStepUnsaved(w, edited);
        return;
    }

    if (changedOutside) {
        try {
            rereadPlayList(w);
        } catch (const std::exception&) {
            reportCommandFailure(w);
        }
    }
    reloadStep(w, cur);
    w.EditMode() = "EDIT";
    if (changedOutside)
        w.setStatus("Playbook changed outside: re-read and saved");
    ShowCourtTokens(w, 0);
    ShowCourtTokens(w, 1);
    if (w.cmdSave[2].Caption != "Lines")
        DrawStepLines(w);
}


} // namespace

void SaveCurrentStep(MainWindow& w)
{
    ComboBox& steps = w.stepList();
    if (steps.listIndex() == -1) {
        w.platform.messageBox("Press <NEW> first to create your first play");
        return;
    }
    w.lblxy[0].Visible = false;
    w.lblxy[1].Visible = false;
    w.PlayNotFound().clear();
    if (w.ListGuard() == "skip")
        return;

    const int cur = steps.listIndex();
    const int last = w.chkQuiz1[AutoUpdateBox].value() == 1 ? steps.listCount() - 1 : cur;
    const EditedStep edited = captureEditedStep(w);
    CourtState before = captureCourt(w);
    std::optional<PlaybookEdit> written;
    w.history->runQuiet([&] {
        saveShownSteps(w, cur, last, edited, written);
        // What was written can be undone.
        w.history->recordFileChange("Save Step " + std::to_string(cur + 1), std::move(written), std::move(before),
                                    captureCourt(w));
    });
}

void reselectLoadedStep(MainWindow& w)
{
    w.ListGuard() = "skip";
    try {
        w.stepList().setListIndex(listPosition(w.LoadedStepIndex()));
        w.playList().setListIndex(listPosition(w.LoadedPlayIndex()));
    } catch (...) {
        w.ListGuard().clear();
        throw;
    }
    w.ListGuard().clear();
}

bool AskSaveChanges(MainWindow& w)
{
    if (w.EditMode() != "SAVE")
        return true;
    switch (w.platform.messageBox("Do you want to save changes to the current play?", MessageButtons::YesNoCancel)) {
    case MessageResult::Yes:
        reselectLoadedStep(w);
        SaveCurrentStep(w);
        // A save that failed keeps the edits on the court; leaving the step would drop them.
        return w.EditMode() != "SAVE";
    case MessageResult::Cancel:
        return false;
    default:
        return true;
    }
}

} // namespace velkaro
