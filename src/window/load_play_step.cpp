#include "window/load_play_step.h"

#include "window/main_window.h"

#include <exception>

namespace velkaro {

namespace {

// Runs one assignment of a load; a value the controls refuse leaves the field as it
// was, is reported, and the load goes on.
template <typename Assignment>
void applyField(MainWindow& w, Assignment assign)
{
    try {
        assign();
    } catch (const std::exception&) {
        w.platform.messageBox("Step not found");
    }
}

void applyHeader(MainWindow& w, const ParsedHeader& header)
{
    if (header.stepCount)
        w.StepCount() = numberText(*header.stepCount);
    // Setting the boxes runs their display handling, as a click would.
    if (header.showDefense)
        applyField(w, [&] { w.chkQuiz1[ShowDefenseBox].setValue(checkBoxValue(*header.showDefense)); });
    if (header.fullCourt)
        applyField(w, [&] { w.chkQuiz1[FullCourtBox].setValue(checkBoxValue(*header.fullCourt)); });
    if (header.players)
        applyField(w, [&] { w.cmbNumber[0].setListIndex(settingNumber(*header.players)); });
    if (header.cones)
        applyField(w, [&] { w.cmbNumber[1].setListIndex(settingNumber(*header.cones)); });
}

void applyStep(MainWindow& w, const ParsedStep& step)
{
    w.txtSituations.setText(step.notes);
    PlayModel& m = w.model;
    for (int i = 0; i <= TokenMax; ++i) {
        const auto n = static_cast<size_t>(i);
        if (const auto& x = step.coords[2 * n])
            m.StepPos[n][1] = m.ScaleX * *x;
        if (const auto& y = step.coords[2 * n + 1])
            m.StepPos[n][2] = m.ScaleY * *y;
        m.TokenAttr[n][1] = step.styles[n];
    }
    applyField(w, [&] { w.chkQuiz1[CombineBox].setValue(step.combine ? 1 : 0); });
}

// The step is listed but has no line in the file yet: the tokens stand at their design
// places until the user sets them and saves, and the step starts without styles.
void applyStepNotFound(MainWindow& w)
{
    w.PlayNotFound() = "N";
    w.setStatus("Play was not found in then database. Set players positons. Press SAVE");
    w.txtSituations.setText("");
    PlayModel& m = w.model;
    for (int i = 0; i <= TokenMax; ++i) {
        const auto n = static_cast<size_t>(i);
        m.StepPos[n][1] = m.ScaleX * m.HomePos[n + 20][1];
        m.StepPos[n][2] = m.ScaleY * m.HomePos[n + 20][2];
        m.TokenAttr[n][1] = "0";
    }
    applyField(w, [&] { w.chkQuiz1[CombineBox].setValue(0); });
}

} // namespace

void applyLoadedPlayStep(MainWindow& w, const LoadedPlayStep& loaded)
{
    w.PlayNotFound().clear();
    for (const std::string& message : loaded.messages)
        w.platform.messageBox(message);
    if (!loaded.contents)
        ++w.model.unreadLoads;
    if (!loaded.opened)
        return;

    if (const auto& contents = loaded.contents) {
        w.PlaybookTitle() = contents->title;
        applyHeader(w, contents->header);
        if (contents->step)
            applyStep(w, *contents->step);
        else
            applyStepNotFound(w);
    }

    w.LoadedStepIndex() = std::to_string(w.stepList().listIndex());
    w.LoadedPlayIndex() = std::to_string(w.playList().listIndex());
    w.EditMode() = "EDIT";
}

void LoadPlayStep(MainWindow& w, const std::string& path, long playNumber, long stepIndex)
{
    applyLoadedPlayStep(w, loadPlayStepFile(path, playNumber, stepIndex, w.PlaybookTitle()));
    if (path == playbookPath(w))  // not a formation read from another file
        w.asLoaded = w.loadedValues();
}

void applyStepLine(MainWindow& w, std::string_view line)
{
    applyStep(w, parseStep(line));
}

} // namespace velkaro
