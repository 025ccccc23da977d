#include "storage/load_play_step.h"

#include "window/main_window.h"
#include "platform/text_file.h"
#include "storage/playbook_format.h"
#include "storage/step_reader.h"

#include <cmath>
#include <exception>
#include <stdexcept>

namespace velkaro {

namespace {

const char* const DefaultPlaybook = "plays.sit";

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

// A setting read from the file as a 16-bit whole number.
int wholeNumber(double value)
{
    if (!(std::fabs(value) <= 32767))
        throw std::out_of_range("setting out of range");
    return static_cast<int>(std::lround(value));
}

// Check boxes take 0, 1 and 2; the file writes a set box as -1.
int checkValue(double fileValue)
{
    const int value = wholeNumber(fileValue);
    if (value == -1)
        return 1;
    if (value < 0 || value > 2)
        throw std::out_of_range("check box value out of range");
    return value;
}

void applyHeader(MainWindow& w, const ParsedHeader& header)
{
    if (header.stepCount)
        w.StepCount() = numberText(*header.stepCount);
    // Setting the boxes runs their display handling, as a click would.
    if (header.showDefense)
        applyField(w, [&] { w.chkQuiz1[ShowDefenseBox].setValue(checkValue(*header.showDefense)); });
    if (header.fullCourt)
        applyField(w, [&] { w.chkQuiz1[FullCourtBox].setValue(checkValue(*header.fullCourt)); });
    if (header.players)
        applyField(w, [&] { w.cmbNumber[0].setListIndex(wholeNumber(*header.players)); });
    if (header.cones)
        applyField(w, [&] { w.cmbNumber[1].setListIndex(wholeNumber(*header.cones)); });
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

bool canOpen(const std::string& path)
{
    try {
        LineReader probe(path);
        return true;
    } catch (const FileError&) {
        return false;
    }
}

// Appends an empty playbook (the title and a separator line) to the default playbook
// in the current folder; false when that cannot be written.
bool createDefaultPlaybook(const std::string& title)
{
    try {
        LineWriter writer(DefaultPlaybook, LineWriter::Mode::Append);
        writer.writeLine(title);
        writer.writeLine("|");
        writer.commit();
        return true;
    } catch (const FileError&) {
        return false;
    }
}

// False when the file stays unreadable after the default playbook was created.
bool ensureReadable(MainWindow& w, const std::string& path)
{
    if (canOpen(path))
        return true;
    w.platform.messageBox("Play File Not Found.  Creating new play file");
    if (createDefaultPlaybook(w.PlaybookTitle()))
        w.platform.messageBox("file created");
    if (canOpen(path))
        return true;
    w.platform.messageBox("Play file could not be opened: " + path);
    return false;
}

} // namespace

void LoadPlayStep(MainWindow& w, const std::string& path, long playNumber, long stepIndex)
{
    w.PlayNotFound().clear();
    if (!ensureReadable(w, path)) {
        ++w.model.unreadLoads;
        return;
    }

    try {
        const PlayStepLines lines = readPlayStep(path, playNumber, stepIndex);
        w.PlaybookTitle() = lines.title;
        applyHeader(w, parseHeader(lines.headers));
        if (lines.step)
            applyStep(w, parseStep(*lines.step));
        else
            applyStepNotFound(w);
    } catch (const FileError&) {
        ++w.model.unreadLoads;
        // The file broke off while being read: what was loaded before stays.
        w.platform.messageBox("Step not found");
    }

    w.LoadedStepIndex() = std::to_string(w.stepList().listIndex());
    w.LoadedPlayIndex() = std::to_string(w.playList().listIndex());
    w.EditMode() = "EDIT";
    w.asLoaded = w.loadedValues();
}

void applyStepLine(MainWindow& w, std::string_view line)
{
    applyStep(w, parseStep(line));
}

} // namespace velkaro
