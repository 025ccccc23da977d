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
    std::array<Place, TokenCount> places{};
    std::array<Place, TokenCount> stepPlaces{};
    std::array<std::string, TokenCount> styles;
    std::string notes;
    int combine = 0;
};

EditedStep captureEditedStep(MainWindow& w)
{
    EditedStep step;
    step.stepIndex = w.stepList.listIndex();
    for (int i = 0; i <= TokenMax; ++i) {
        const auto row = static_cast<size_t>(i);
        step.places[row] = {w.tokens[i].Left, w.tokens[i].Top};
        step.styles[row] = w.model.details[row].style;
    }
    step.stepPlaces = w.model.stepPlaces;
    step.notes = w.notesBox.text();
    step.combine = w.combineBox.value();
    return step;
}

// Records the moves of the shown step and hides the tokens while the steps are written.
MovedTokens recordMoves(MainWindow& w)
{
    MovedTokens moved;
    for (int i = 0; i <= TokenMax; ++i) {
        Image& token = w.tokens[i];
        const auto& stored = w.model.stepPlaces[static_cast<size_t>(i)];
        MovedToken& m = moved[static_cast<size_t>(i)];
        if (stored.left != token.Left) {
            m.oldX = stored.left;
            m.newX = token.Left;
        }
        if (stored.top != token.Top) {
            m.oldY = stored.top;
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
        Image& token = w.tokens[i];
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
        w.tokens[i].Visible = true;
    if (w.showDefenseBox.value() == 1) {
        for (int i = 6; i <= 10; ++i)
            w.tokens[i].Visible = true;
    }
    showCourtTokens(w, 0);
    showCourtTokens(w, 1);
}

} // namespace

ShownLines shownStepLines(MainWindow& w, long playNumber, int stepIndex)
{
    HeaderData header;
    header.playNumber = playNumber;
    header.stepCount = std::lround(val(w.stepCount()));
    header.showDefense = w.showDefenseBox.value();
    header.fullCourt = w.fullCourtBox.value();
    header.name = w.playBox.Caption;
    header.players = w.playersBox.listIndex();
    header.cones = w.conesBox.listIndex();
    header.uniformNumbers = w.uniformNumbersBox.value();

    StepLineData step;
    step.stepIndex = stepIndex;
    step.playNumber = playNumber;
    step.stepCaption = w.stepList.Caption;
    step.name = w.playBox.Caption;
    step.notes = sanitizeNotes(w.notesBox.text());
    step.combine = w.combineBox.value();

    for (int i = 0; i <= TokenMax; ++i) {
        const auto row = static_cast<size_t>(i);
        const auto& attr = w.model.details[row];
        header.styles[row] = attr.style;
        header.captions[row] = attr.caption;
        header.colours[row] = attr.lineColour;
        header.widths[row] = attr.lineWidth;
        step.styles[row] = attr.style;
        step.x[row] = toFileUnits(w.tokens[i].Left, w.model.scaleX);
        step.y[row] = toFileUnits(w.tokens[i].Top, w.model.scaleY);
    }
    return {{headerKey(playNumber), buildHeaderLine(header)}, {stepKey(stepIndex, playNumber), buildStepLine(step)}};
}

namespace {

// A later step as loading it would show it (the header is the one this save writes, so
// it is not read again), with the moved tokens carried.
void showLaterStep(MainWindow& w, int stepIndex, std::string_view line, const MovedTokens& moved)
{
    w.listEventsSuspended = true;
    w.stepList.setListIndex(stepIndex);
    w.listEventsSuspended = false;
    applyStepLine(w, line);
    for (int i = 0; i <= TokenMax; ++i) {
        const auto& pos = w.model.stepPlaces[static_cast<size_t>(i)];
        w.tokens[i].Left = pos.left;
        w.tokens[i].Top = pos.top;
    }
    carryMoves(w, moved);
}

bool nameTyped(const MainWindow& w)
{
    return w.playBox.listIndex() >= 0 && w.playNameTyped;
}

// The play or the step the coach edited is no longer in the playbook: nothing is written.
struct GoneOutside : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The playbook was changed by someone else since the program read or wrote it: the
// coach's changes go onto the play as it now stands in the file, so that both edits
// survive. Moved tokens take their new places; the name, step count, notes, styles and
// settings the coach did not change take the file's. A step without a line in the file
// is written as shown.
void applyEditsToPlayInFile(MainWindow& w, const std::string& path, long playNumber, int cur, const MovedTokens& moved)
{
    const std::string shownName = "\"" + w.playBox.item(w.playBox.listIndex()) + "\"";
    const std::optional<PlayHeading> heading = playHeading(path, playNumber);
    if (!heading)
        throw GoneOutside("play " + shownName + " was deleted outside Velkaro");
    if (cur >= heading->stepCount)
        throw GoneOutside("step " + std::to_string(cur + 1) + " of play " + shownName + " was deleted outside Velkaro");
    if (!nameTyped(w))
        w.playBox.Caption = heading->name;
    const MainWindow::LoadedValues before = w.asLoaded;
    const MainWindow::LoadedValues edited = w.loadedValues();
    if (readStepLines(path, playNumber, cur, cur).empty()) {
        if (edited.stepCount == before.stepCount)
            w.setStepCount(trimmedNumber(heading->stepCount));
        return;
    }
    loadPlayStep(w, path, playNumber, cur);
    for (int i = 0; i <= TokenMax; ++i) {
        Image& token = w.tokens[i];
        const auto& pos = w.model.stepPlaces[static_cast<size_t>(i)];
        const MovedToken& m = moved[static_cast<size_t>(i)];
        token.Left = m.newX ? *m.newX : pos.left;
        token.Top = m.newY ? *m.newY : pos.top;
    }
    if (edited.notes != before.notes)
        w.notesBox.setText(edited.notes);
    for (size_t i = 0; i < edited.styles.size(); ++i) {
        if (edited.styles[i] != before.styles[i])
            w.model.details[i].style = edited.styles[i];
    }
    if (edited.combine != before.combine)
        w.combineBox.setValue(edited.combine);
    if (edited.showDefense != before.showDefense)
        w.showDefenseBox.setValue(edited.showDefense);
    if (edited.fullCourt != before.fullCourt)
        w.fullCourtBox.setValue(edited.fullCourt);
    if (edited.players != before.players)
        w.playersBox.setListIndex(edited.players);
    if (edited.cones != before.cones)
        w.conesBox.setListIndex(edited.cones);
    if (edited.stepCount != before.stepCount)
        w.setStepCount(edited.stepCount);
}

// The whole save command in one rewrite: the shown step and, from `cur` + 1 to `last`,
// every later step that has a line in the file, computed first and swapped in together;
// a name typed into the play box goes into every line of the play in the same rewrite.
// Returns whether the playbook had been changed by someone else; `written` gets what the
// rewrite changed, for undo.
bool writeSteps(MainWindow& w, int cur, int last, std::optional<PlaybookEdit>& written)
{
    PlaybookRewrite rewrite = lockForSave(w.playbookBase);
    const bool changedOutside = rewrite.found() != w.playbookIdentity;
    const ComboBox& plays = w.playBox;
    const long playNumber = plays.itemData(plays.listIndex());
    auto warnBadPlayNumber = [&] {
        if (playNumber < 0)
            w.platform.messageBox("Bad data encountered saving play.  Play number is " + std::to_string(playNumber));
    };
    const std::optional<std::string> renamed = nameTyped(w) ? std::optional(sanitizeNotes(plays.Caption)) : std::nullopt;

    const MovedTokens moved = recordMoves(w);
    PlayRewrite lines;
    try {
        // The playbook stays unknown: a second save looks at it afresh.
        if (changedOutside)
            applyEditsToPlayInFile(w, rewrite.playbookPath(), playNumber, cur, moved);
        warnBadPlayNumber();
        const ShownLines shown = shownStepLines(w, playNumber, cur);
        lines = {shown.header.key, shown.header.line, {shown.step}};
        if (cur < last) {
            // Only steps with a line are followed: a damaged step count makes up no steps.
            for (const auto& [index, line] : readStepLines(rewrite.playbookPath(), playNumber, cur + 1, last, &w.playIndex)) {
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
        SavedEdit saved = playStepsEdit(rewrite, w.playbookTitle(), lines, renamed, &w.playIndex);
        w.playbookIdentity = saved.identity;
        if (rewrite.found())
            w.playIndex.follow(*rewrite.found(), saved.edit, saved.identity);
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
    const PlayListFile file = readPlayList(playbookPath(w), w.playIndex);
    ComboBox& plays = w.playBox;
    bool same = static_cast<int>(file.entries.size()) == plays.listCount();
    for (int i = 0; same && i < plays.listCount(); ++i) {
        const PlayListEntry& entry = file.entries[static_cast<size_t>(i)];
        same = entry.number == plays.itemData(i) && entry.name == plays.item(i);
    }
    if (same)
        return;
    const long shown = plays.itemData(plays.listIndex());
    w.listEventsSuspended = true;
    plays.clear();
    w.playList.clear();
    int selected = -1;
    for (const PlayListEntry& entry : file.entries) {
        if (selected < 0 && entry.number == shown)
            selected = plays.listCount();
        plays.addItem(entry.name, entry.number);
        w.playList.addItem(entry.name);
    }
    plays.setListIndex(selected);
    w.listEventsSuspended = false;
    w.loadedPlayEntry = selected;
}

// A name typed into the play box went into the header: the lists show it now, so that
// the regrouping on leaving the playbook writes it on every line of the play.
void listSavedName(MainWindow& w, const std::string& name)
{
    ComboBox& plays = w.playBox;
    const int shown = plays.listIndex();
    if (shown < 0 || plays.item(shown) == name)
        return;
    plays.setItem(shown, name);
    if (shown < w.playList.listCount())
        w.playList.setItem(shown, name);
}

// The playbook could not be read or put in place. A missing one is started with its
// title line, so the next save finds it; an existing one is left alone.
void reportPlaybookUnavailable(MainWindow& w)
{
    w.platform.messageBox(w.playbookBase);
    if (w.playbookBase.empty() || fileExists(playbookPath(w)))
        return;
    try {
        LineWriter file(playbookPath(w), LineWriter::Mode::Append);
        file.writeLine(w.playbookTitle());
        file.writeLine("|");
        file.commit();
    } catch (const FileError&) {
        reportCommandFailure(w);
    }
}

// After a failed save: the edited step back on the court, still unsaved.
void keepStepUnsaved(MainWindow& w, const EditedStep& edited)
{
    ComboBox& steps = w.stepList;
    if (steps.listIndex() != edited.stepIndex) {
        w.listEventsSuspended = true;
        steps.setListIndex(edited.stepIndex);
        w.listEventsSuspended = false;
        w.loadedStepEntry = edited.stepIndex;
        w.model.stepPlaces = edited.stepPlaces;
        for (int i = 0; i <= TokenMax; ++i) {
            const auto row = static_cast<size_t>(i);
            w.model.details[row].style = edited.styles[row];
            w.tokens[i].move(edited.places[row].left, edited.places[row].top);
        }
        for (int k = 1; k <= 5; ++k)
            w.uniformLabels[k].move(w.tokens[k].Left, w.tokens[k].Top);
        w.notesBox.setText(edited.notes);
        w.combineBox.setValue(edited.combine);
    }
    showPlayTokens(w);
    w.setStepChanged(true);
}

void reloadStep(MainWindow& w, int index)
{
    ComboBox& steps = w.stepList;
    if (steps.listIndex() != index)
        steps.setListIndex(index);
    else
        steps.click();  // selecting the selected entry again still reloads it
}

void reportStepNotSaved(MainWindow& w, const std::string& why)
{
    w.stepNotSavedReason = why;
    w.setStatus("Step not saved: " + why);
}

// The save of steps `cur` to `last` and what it shows after; `written` gets what it wrote.
void saveShownSteps(MainWindow& w, int cur, int last, const EditedStep& edited, std::optional<PlaybookEdit>& written)
{
    w.stepNotSavedReason.clear();
    bool changedOutside = false;
    try {
        changedOutside = writeSteps(w, cur, last, written);
    } catch (const GoneOutside& e) {
        keepStepUnsaved(w, edited);
        const std::string what = e.what();
        w.platform.messageBox("The playbook was changed outside Velkaro: " + what +
                              ".  The step was not saved and stays on the court as edited.");
        reportStepNotSaved(w, what);
        return;
    } catch (const StepRewriteError& e) {
        if (e.phase == SaveFailure::Refused) {
            // Locked by another writer, write-protected, or no file at all: nothing was
            // written, and the step stays unsaved unless a try again succeeds.
            keepStepUnsaved(w, edited);
            const MessageResult answer =
                w.platform.messageBox(writeErrorText(e.number), MessageButtons::YesNo, "Write Error");
            if (answer == MessageResult::Yes)
                saveCurrentStep(w);
            else
                reportStepNotSaved(w, e.what());
            return;
        }
        if (e.phase == SaveFailure::WriteWork)
            reportFileFailure(w, e);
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
    // The name the save wrote: typed, or the file's after a change outside.
    listSavedName(w, w.playBox.Caption);
    w.playNameTyped = false;
    reloadStep(w, cur);
    w.setStepChanged(false);
    if (changedOutside)
        w.setStatus("Playbook changed outside: re-read and saved");
    showCourtTokens(w, 0);
    showCourtTokens(w, 1);
    if (w.pathsState() != PathsState::Hidden)
        drawStepLines(w);
}


} // namespace

void saveCurrentStep(MainWindow& w)
{
    ComboBox& steps = w.stepList;
    if (steps.listIndex() == -1) {
        w.platform.messageBox("Press <NEW> first to create your first play");
        return;
    }
    w.coordinateLabels[0].Visible = false;
    w.coordinateLabels[1].Visible = false;
    w.playNotFound = false;
    if (w.listEventsSuspended)
        return;

    const int cur = steps.listIndex();
    const int last = w.autoUpdateBox.value() == 1 ? steps.listCount() - 1 : cur;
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
    w.listEventsSuspended = true;
    try {
        w.stepList.setListIndex(w.loadedStepEntry);
        w.playBox.setListIndex(w.loadedPlayEntry);
    } catch (...) {
        w.listEventsSuspended = false;
        throw;
    }
    w.listEventsSuspended = false;
}

bool askSaveChanges(MainWindow& w)
{
    if (!w.stepChanged())
        return true;
    switch (w.platform.messageBox("Do you want to save changes to the current play?", MessageButtons::YesNoCancel)) {
    case MessageResult::Yes:
        reselectLoadedStep(w);
        saveCurrentStep(w);
        // A save that failed keeps the edits on the court; leaving the step would drop them.
        return !w.stepChanged();
    case MessageResult::Cancel:
        return false;
    default:
        return true;
    }
}

} // namespace velkaro
