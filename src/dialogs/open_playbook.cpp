#include "dialogs/open_playbook.h"

#include "window/main_window.h"
#include "dialogs/file_open_dialog.h"
#include "editing/edit_history.h"
#include "editing/save_step.h"
#include "platform/text_file.h"
#include "storage/compaction.h"
#include "storage/play_list.h"
#include "storage/write_error.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro {

namespace {

const std::string CaptionPrefix = "Current Playbook File: ";

// An open that failed leaves the lists holding the earlier playbook while
// playbookBase names the failed one.
bool listsHoldPlaybookBase(MainWindow& w)
{
    return w.listedPlaybook == playbookPath(w);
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

// A playbook without plays, or one whose lines could not be read.
void reportEmptyPlaybook(MainWindow& w)
{
    const std::string kind = w.category() == "Playbook" ? "plays" : w.category();
    w.platform.messageBox("Press <New> to add " + kind + " to this playbook file");
    w.loadedPlayEntry = 0;
    w.loadedStepEntry = 1;
    w.playBox.clear();
    w.playBox.Caption = NoPlaysText;
    w.stepList.clear();
    w.stepList.addItem("1");
    w.setStepChanged(false);
    w.listEventsSuspended = false;
}

} // namespace

void wireOpenPlaybook(MainWindow& w)
{
    w.openPlaybookButton.onClick = [&w] { openPlaybookCommand(w); };
    w.mnuOpenPlaybook.onChoose = [&w] { openPlaybookCommand(w); };
}

void openPlaybookCommand(MainWindow& w)
{
    // An unsaved step belongs to the playbook being left: save it there now, as the
    // first play of the next playbook would otherwise ask and write it into that one.
    if (!askSaveChanges(w))
        return;

    w.setStatus("Select a play file to view/edit in the play Editor");
    std::string fileName;
    const bool chosen = showFileOpenDialog(w, fileName, w.model.playbookDir, "*.sit", "Open a Play File", colours::grey);
    if (!chosen || fileName.empty())
        return;

    if (!w.model.playbookDir.ends_with('/'))
        w.model.playbookDir += '/';
    const size_t dot = fileName.find('.');
    const std::string base = dot == std::string::npos ? std::string() : fileName.substr(0, dot);

    // Leaving now: a step the user chose not to save is dropped.
    w.setStepChanged(false);

    // After a failed open the lists still hold the earlier playbook, which was
    // compacted when it was left; playbookBase then names a file that is not there.
    if (w.playBox.listCount() > 1 && listsHoldPlaybookBase(w))
        closePlaybookFile(w);

    const std::string previousBase = w.playbookBase;
    w.playbookBase = w.model.playbookDir + base;
    openPlaybookFile(w);

    // The file could not be opened and the dialog that came up again was cancelled:
    // the window still shows the earlier playbook, so it stays the open one.
    if (!listsHoldPlaybookBase(w))
        w.playbookBase = previousBase;
}

void setPlaybookCaption(MainWindow& w)
{
    w.listedPlaybook = playbookPath(w);
    w.Caption = CaptionPrefix + w.listedPlaybook;
}

namespace {

// The playbook read is the open one from now on: its name, title and history.
void takeOpenedPlaybook(MainWindow& w, std::optional<FileIdentity> identity, const std::string& title)
{
    w.playbookIdentity = identity;
    setPlaybookCaption(w);
    w.listEventsSuspended = false;
    // The history belongs to the playbook it was made on.
    w.history->clear();
    w.setPlaybookTitle(title);
    w.playBox.clear();
    w.playList.clear();
}

} // namespace

void openPlaybookFile(MainWindow& w)
{
    w.listEventsSuspended = true;
    w.setCategory(categoryOf(w.playbookBase));
    const std::string path = playbookPath(w);
    PlayListFile file;
    std::optional<FileIdentity> identity;
    try {
        // Taken before the read: a change made meanwhile then shows as one made outside.
        identity = fileIdentity(path);
        file = readPlayList(path, w.playIndex);
    } catch (const PlayListReadError& e) {
        // Opened but not read to its end: it stays open, showing no plays.
        takeOpenedPlaybook(w, identity, e.title);
        reportEmptyPlaybook(w);
        return;
    } catch (const FileError&) {
        openPlaybookCommand(w);
        w.listEventsSuspended = false;
        return;
    }
    if (!file.playbook) {
        // Left as it is: the plays written into it would spoil the file.
        w.platform.messageBox(std::filesystem::path(path).filename().string() + " is not a playbook");
        openPlaybookCommand(w);
        w.listEventsSuspended = false;
        return;
    }
    takeOpenedPlaybook(w, identity, file.title);
    for (PlayListEntry& entry : file.entries) {
        if (entry.nameUnterminated)
            w.platform.messageBox(entry.name);
        w.playBox.addItem(entry.name, entry.number);
        w.playList.addItem(std::move(entry.name));  // one copy less of each of many names
    }
    if (w.playBox.listCount() == 0) {
        reportEmptyPlaybook(w);
        return;
    }
    try {
        w.stepList.setListIndex(0);
        w.playBox.setListIndex(0);
    } catch (const std::exception&) {
        reportEmptyPlaybook(w);
    }
}

void closePlaybookFile(MainWindow& w)
{
    w.Pointer = MousePointer::Hourglass;
    w.setStatus("Saving Playbook File ...  Please Wait");
    ComboBox& plays = w.playBox;
    if (plays.listCount() < 2) {
        w.Pointer = MousePointer::Default;
        return;
    }
    std::vector<PlayListEntry> entries;
    for (int i = 0; i < plays.listCount(); ++i)
        entries.push_back({plays.itemData(i), plays.item(i), false});
    for (;;) {
        std::optional<PlaybookRewrite> rewrite;
        try {
            rewrite.emplace(w.playbookBase, ".idb");
            if (rewrite->found() != w.playbookIdentity) {
                // Regrouping from a play list read before someone else changed the file
                // would drop their lines.
                w.Pointer = MousePointer::Default;
                w.setStatus("Playbook not regrouped: it was changed by another program");
                return;
            }
            w.playbookIdentity = compactPlaybook(*rewrite, w.playbookTitle(), entries);
            break;
        } catch (const FileError& e) {
            // Failed after the swap: the playbook is this regrouping's, not someone else's.
            if (rewrite && rewrite->swappedIn())
                w.playbookIdentity = rewrite->swappedIn();
            rewrite.reset();  // unlocked while the user decides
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
