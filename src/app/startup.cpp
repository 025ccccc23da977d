#include "app/startup.h"

#include "window/main_window.h"
#include "court/court_view.h"
#include "court/layout.h"
#include "dialogs/open_playbook.h"
#include "editing/command_buttons.h"
#include "model/tokens.h"
#include "platform/text_file.h"

#include <exception>

namespace velkaro {

namespace {

const char* const AutoLoadFile = "AutoLoad";

std::string readAutoLoad()
{
    try {
        LineReader reader(AutoLoadFile);
        std::string line;
        if (reader.readLine(line) && !line.empty())
            return line;
    } catch (const FileError&) {
    }
    return "plays";
}

void exitProgram(MainWindow& w)
{
    if (w.EditMode() == "SAVE") {
        const MessageResult answer =
            w.platform.messageBox("Save changes to the current play?", MessageButtons::YesNoCancel);
        if (answer == MessageResult::Cancel)
            return;
        if (answer == MessageResult::Yes) {
            cmdSave_Click(w, 0);
            // A save that failed keeps the step unsaved: stay, so nothing is lost.
            if (w.EditMode() == "SAVE")
                return;
        }
    }
    try {
        LineWriter autoLoad(AutoLoadFile, LineWriter::Mode::Replace);
        autoLoad.writeLine(w.PlaybookBase());
        autoLoad.commit();
    } catch (const FileError&) {
        // The next start falls back to the default playbook.
    }
    w.unloaded = true;
    w.Visible = false;
    w.platform.quit();
}

} // namespace

void wireStartup(MainWindow& w)
{
    w.cmdExit.onClick = [&w] { exitProgram(w); };
    w.mnuExit.onChoose = [&w] { exitProgram(w); };
    w.onCloseRequest = [&w] { exitProgram(w); };
}

void prepareWindowTables(MainWindow& w)
{
    w.model.HomePos[19][1] = BenchLeft;
    w.model.HomePos[19][2] = BenchTop;
    for (int i = 0; i <= TokenMax; ++i) {
        w.model.HomePos[static_cast<size_t>(20 + i)][1] = TokenDesigns[static_cast<size_t>(i)].left;
        w.model.HomePos[static_cast<size_t>(20 + i)][2] = TokenDesigns[static_cast<size_t>(i)].top;
    }
    for (int k = 1; k <= 5; ++k)
        w.imgBlock[k].Picture = w.imgInfielder[k].Picture;
    w.SelectedToken() = "1";
    w.model.StepPos = {};
    w.model.TokenAttr = {};
    w.PauseMark().clear();
    w.panelField.Visible = true;
    w.panelSituations[0].Visible = true;
    // The ball belongs on the court from the start, not only after a first press.
    w.imgInfielder[BallToken].Visible = true;
    ShowCourtTokens(w, 0);
    ShowCourtTokens(w, 1);
    w.stepList().clear();
    w.stepList().addItem("1");
    w.lstLines.clear();
    w.lstLines.addItem("1");
    w.cmbNumber[0].clear();
    for (int n = 0; n <= MaxPlayers; ++n)
        w.cmbNumber[0].addItem(std::to_string(n));
    w.cmbNumber[1].clear();
    for (int n = 0; n <= MaxCones; ++n)
        w.cmbNumber[1].addItem(std::to_string(n));
}

void startUp(MainWindow& w)
{
    w.cmdExit.Visible = true;
    w.PlaybookBase() = readAutoLoad();
    try {
        w.panelField.move(2880, 55);
        w.panelSituations[0].move(45, 45);
        prepareWindowTables(w);
        w.platform.refresh();
        OpenPlaybookFile(w);
    } catch (const std::exception&) {
        w.PlaybookBase() = "plays";
    }

    // Selecting the first play runs once; a failure there is not retried.
    try {
        w.stepList().setListIndex(0);
        if (w.playList().listCount() > 0) {
            w.playList().setListIndex(-1);
            w.playList().setListIndex(0);
        } else {
            w.playList().Caption = NoPlaysText;
        }
    } catch (const std::exception&) {
    }
    w.LoadedStepIndex() = "0";
    w.LoadedPlayIndex() = "0";
    setPlaybookCaption(w);
    layoutMainWindow(w);
}

} // namespace velkaro
