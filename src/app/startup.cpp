#include "app/startup.h"

#include "window/main_window.h"
#include "court/court_view.h"
#include "court/layout.h"
#include "dialogs/open_playbook.h"
#include "editing/command_buttons.h"
#include "model/tokens.h"
#include "platform/text_file.h"
#include "storage/compaction.h"
#include "storage/play_list.h"
#include "storage/playbook_format.h"

#include <exception>

namespace velkaro {

namespace {

const char* const AutoLoadFile = "AutoLoad";
const char* const NoPlaysText = "Click <NEW> to create";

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

std::string categoryOf(const std::string& base)
{
    auto endsWith = [&](std::string_view suffix) {
        return base.size() >= suffix.size() && base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    if (endsWith("defenser") || endsWith("defense"))
        return "Defenses";
    if (endsWith("formsr") || endsWith("forms"))
        return "Formations";
    if (endsWith("drills"))
        return "Drills";
    return "Playbook";
}

void setCaption(MainWindow& w)
{
    w.Caption = "Current Playbook File: " + w.PlaybookBase() + ".sit";
}

// A playbook without plays, or one whose lines could not be read.
void reportEmptyPlaybook(MainWindow& w)
{
    const std::string kind = w.Category() == "Playbook" ? "plays" : w.Category();
    w.platform.messageBox("Press <New> to add " + kind + " to this playbook file");
    w.LoadedPlayIndex() = "0";
    w.LoadedStepIndex() = "1";
    w.playList().clear();
    w.playList().Caption = NoPlaysText;
    w.stepList().clear();
    w.stepList().addItem("1");
    w.EditMode() = "EDIT";
    w.ListGuard().clear();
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

std::string writeErrorText(int number)
{
    const std::string retry =
        "Press <Yes> to try to save again or <No> to abort save.  You will loose your last edits if you press no.";
    switch (number) {
    case errors::diskFull:
        return "Error:  The disk is full.  Empty your Recycle bin or clear some available space and then press "
               "<Yes> to try to save again or <No> to abort save.  You will loose your last edits if you press no.";
    case errors::permissionDenied:
        return "Error:  Make sure the disk is ready and not write protected.  The tab in the disk must be closed. " +
               retry;
    case errors::diskNotReady:
        return "Error:  Make sure the disk is in the drive.  " + retry;
    default:
        return "An error occured number " + std::to_string(number) +
               " saving playbook file.  Make sure the disk is ready and has available space.  " + retry;
    }
}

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
    for (int n = 0; n <= 5; ++n)
        w.cmbNumber[0].addItem(std::to_string(n));
    w.cmbNumber[1].clear();
    for (int n = 0; n <= 10; ++n)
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
    setCaption(w);
    layoutMainWindow(w);
}

void OpenPlaybookFile(MainWindow& w)
{
    w.ListGuard() = "skip";
    w.Category() = categoryOf(w.PlaybookBase());
    const std::string path = playbookPath(w);
    PlayListFile file;
    try {
        file = readPlayList(path, TitleLine::Skip);
    } catch (const FileError&) {
        openPlaybookCommand(w);
        w.ListGuard().clear();
        return;
    }
    setCaption(w);
    w.ListGuard().clear();
    w.PlaybookTitle() = file.title;
    w.playList().clear();
    w.lstPlays.clear();
    for (const PlayListEntry& entry : file.entries) {
        if (entry.nameUnterminated)
            w.platform.messageBox(entry.name);
        w.playList().addItem(entry.name, entry.number);
        w.lstPlays.addItem(entry.name);
    }
    if (w.playList().listCount() == 0) {
        reportEmptyPlaybook(w);
        return;
    }
    try {
        w.stepList().setListIndex(0);
        w.playList().setListIndex(0);
    } catch (const std::exception&) {
        reportEmptyPlaybook(w);
    }
}

void ClosePlaybookFile(MainWindow& w)
{
    w.Pointer = MousePointer::Hourglass;
    w.setStatus("Saving Playbook File ...  Please Wait");
    ComboBox& plays = w.playList();
    if (plays.listCount() < 2) {
        w.Pointer = MousePointer::Default;
        return;
    }
    std::vector<PlayListEntry> entries;
    for (int i = 0; i < plays.listCount(); ++i)
        entries.push_back({plays.itemData(i), plays.item(i), false});
    for (;;) {
        try {
            compactPlaybook(w.PlaybookBase(), w.PlaybookTitle(), entries);
            break;
        } catch (const FileError& e) {
            const MessageResult answer =
                w.platform.messageBox(writeErrorText(e.number), MessageButtons::YesNo, "Write Error");
            if (answer != MessageResult::Yes) {
                w.Pointer = MousePointer::Default;
                w.setStatus("Playbook File Save Aborted");
                return;
            }
        }
    }
    w.Pointer = MousePointer::Default;
    w.setStatus("Playbook file saved");
}

} // namespace velkaro
