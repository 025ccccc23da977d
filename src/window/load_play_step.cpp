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
        w.setStepCount(numberText(*header.stepCount));
    // Setting the boxes runs their display handling, as a click would.
    if (header.showDefense)
        applyField(w, [&] { w.showDefenseBox.setValue(checkBoxValue(*header.showDefense)); });
    if (header.fullCourt)
        applyField(w, [&] { w.fullCourtBox.setValue(checkBoxValue(*header.fullCourt)); });
    if (header.players)
        applyField(w, [&] { w.playersBox.setListIndex(settingNumber(*header.players)); });
    if (header.cones)
        applyField(w, [&] { w.conesBox.setListIndex(settingNumber(*header.cones)); });
}

void applyStep(MainWindow& w, const ParsedStep& step)
{
    w.notesBox.setText(step.notes);
    PlayModel& m = w.model;
    for (int i = 0; i <= TokenMax; ++i) {
        const auto n = static_cast<size_t>(i);
        if (const auto& x = step.coords[2 * n])
            m.stepPlaces[n].left = m.scaleX * *x;
        if (const auto& y = step.coords[2 * n + 1])
            m.stepPlaces[n].top = m.scaleY * *y;
        m.details[n].style = step.styles[n];
    }
    applyField(w, [&] { w.combineBox.setValue(step.combine ? 1 : 0); });
}

// The step is listed but has no line in the file yet: the tokens stand at their design
// places until the user sets them and saves, and the step starts without styles.
void applyStepNotFound(MainWindow& w)
{
    w.playNotFound = true;
    w.setStatus("Play was not found in then database. Set players positons. Press SAVE");
    w.notesBox.setText("");
    PlayModel& m = w.model;
    for (size_t n = 0; n < TokenCount; ++n) {
        m.stepPlaces[n] = {m.scaleX * m.homePlaces[n].left, m.scaleY * m.homePlaces[n].top};
        m.details[n].style.assign(1, '0');  // not = "0": g++ 12 warns of an overlap (-Wrestrict) that cannot happen
    }
    applyField(w, [&] { w.combineBox.setValue(0); });
}

} // namespace

void applyLoadedPlayStep(MainWindow& w, const LoadedPlayStep& loaded)
{
    w.playNotFound = false;
    for (const std::string& message : loaded.messages)
        w.platform.messageBox(message);
    if (!loaded.contents || loaded.brokenOff)
        ++w.model.unreadLoads;
    if (!loaded.opened)
        return;

    if (const auto& contents = loaded.contents) {
        w.setPlaybookTitle(contents->title);
        applyHeader(w, contents->header);
        if (contents->step)
            applyStep(w, *contents->step);
        else if (!loaded.brokenOff)  // a read that broke off says nothing of the step
            applyStepNotFound(w);
    }

    w.loadedStepEntry = w.stepList.listIndex();
    w.loadedPlayEntry = w.playBox.listIndex();
    w.setStepChanged(false);
}

void loadPlayStep(MainWindow& w, const std::string& path, long playNumber, long stepIndex)
{
    const bool playbook = path == playbookPath(w);  // not a formation read from another file
    applyLoadedPlayStep(w, loadPlayStepFile(path, playNumber, stepIndex, w.playbookTitle(), playbook ? &w.playIndex : nullptr));
    if (playbook)
        w.asLoaded = w.loadedValues();
}

void applyStepLine(MainWindow& w, std::string_view line)
{
    applyStep(w, parseStep(line));
}

} // namespace velkaro
