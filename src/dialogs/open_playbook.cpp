#include "dialogs/open_playbook.h"

#include "window/main_window.h"
#include "app/startup.h"
#include "dialogs/file_open_dialog.h"
#include "editing/save_step.h"

#include <string>

namespace velkaro {

namespace {

// The window caption names the playbook whose plays the lists hold. An open that
// failed leaves it naming that earlier playbook while PlaybookBase names the failed one.
bool listsHoldPlaybookBase(MainWindow& w)
{
    return w.Caption == "Current Playbook File: " + playbookPath(w);
}

} // namespace

void wireOpenPlaybook(MainWindow& w)
{
    w.cmdOpenPlaybook.onClick = [&w] { openPlaybookCommand(w); };
    w.mnuOpenPlaybook.onChoose = [&w] { openPlaybookCommand(w); };
}

void openPlaybookCommand(MainWindow& w)
{
    // An unsaved step belongs to the playbook being left: save it there now, as the
    // first play of the next playbook would otherwise ask and write it into that one.
    if (!AskSaveChanges(w))
        return;

    w.setStatus("Select a play file to view/edit in the play Editor");
    std::string fileName;
    bool cancel = false;
    FileOpen(w, fileName, w.model.PlaybookDir, "*.sit", "Open a Play File", colours::black, colours::grey, 0, cancel);
    if (cancel || fileName.empty())
        return;

    if (!w.model.PlaybookDir.ends_with('/'))
        w.model.PlaybookDir += '/';
    const size_t dot = fileName.find('.');
    const std::string base = dot == std::string::npos ? std::string() : fileName.substr(0, dot);

    // Leaving now: a step the user chose not to save is dropped.
    w.EditMode() = "EDIT";

    // After a failed open the lists still hold the earlier playbook, which was
    // compacted when it was left; PlaybookBase then names a file that is not there.
    if (w.playList().listCount() > 1 && listsHoldPlaybookBase(w))
        ClosePlaybookFile(w);

    const std::string previousBase = w.PlaybookBase();
    w.PlaybookBase() = w.model.PlaybookDir + base;
    OpenPlaybookFile(w);

    // The file could not be opened and the dialog that came up again was cancelled:
    // the window still shows the earlier playbook, so it stays the open one.
    if (!listsHoldPlaybookBase(w))
        w.PlaybookBase() = previousBase;
}

} // namespace velkaro
