#include "editing/save_step.h"

#include "window/main_window.h"
#include "court/court_view.h"
#include "editing/command_buttons.h"
#include "editing/edit_history.h"
#include "editing/lines.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "storage/playbook_edits.h"
#include "storage/playbook_format.h"

#include <array>
#include <cmath>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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

StepRewrite buildRewrite(MainWindow& w, long playNumber, int stepIndex)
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
    return {headerKey(playNumber), buildHeaderLine(header), stepKey(stepIndex, playNumber), buildStepLine(step)};
}

// Writes the steps; `edits` gets what each rewrite changed, for undo.
void writeSteps(MainWindow& w, int cur, int last, std::vector<PlaybookEdit>& edits)
{
    // A save that finds its steps already written changes nothing, so it would leave
    // what a save cut short left behind lying there.
    clearInterruptedSwap(w.PlaybookBase(), ".tmp");
    MovedTokens moved;
    bool headerWritten = false;  // the header goes in once per save, with the first step
    for (int s = cur; s <= last; ++s) {
        if (s == cur) {
            moved = recordMoves(w);
        } else {
            const int unreadBefore = w.model.unreadLoads;
            w.stepList().setListIndex(s);  // loads step s onto the court
            // A step that could not be read would be written with the one loaded before.
            if (w.model.unreadLoads != unreadBefore)
                throw std::runtime_error("step " + std::to_string(s + 1) + " could not be read");
            carryMoves(w, moved);
        }
        if (s == last)
            showPlayTokens(w);

        const ComboBox& plays = w.playList();
        const long playNumber = plays.itemData(plays.listIndex());
        if (playNumber < 0)
            w.platform.messageBox("Bad data encountered saving play.  Play number is " + std::to_string(playNumber));
        edits.push_back(saveStepEdit(w.PlaybookBase(), w.PlaybookTitle(), buildRewrite(w, playNumber, s), headerWritten));
    }
}

// The playbook is missing: it is started with its title line, so the next save finds it.
void startMissingPlaybook(MainWindow& w)
{
    w.platform.messageBox(w.PlaybookBase());
    if (w.PlaybookBase().empty())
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
    std::vector<PlaybookEdit> edits;
    w.history->runQuiet([&] {
        try {
            writeSteps(w, cur, last, edits);
            reloadStep(w, cur);
            w.EditMode() = "EDIT";
            ShowCourtTokens(w, 0);
            ShowCourtTokens(w, 1);
            if (w.cmdSave[2].Caption != "Lines")
                DrawStepLines(w);
        } catch (const FileError&) {
            if (fileExists(playbookPath(w)))
                reportCommandFailure(w);
            else
                startMissingPlaybook(w);
            keepStepUnsaved(w, edited);
        } catch (const std::exception&) {
            reportCommandFailure(w);
            keepStepUnsaved(w, edited);
        }
        // What was written, also by a save that stopped part way, can be undone.
        w.history->recordFileChange("Save Step " + std::to_string(cur + 1), std::move(edits), std::move(before),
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
