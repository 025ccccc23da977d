/*
 * Drives the main window from code by setting its fields and lists and running its button command.
 * The stages build on one another through the shared window: openPlaybook fills it, selectPlay
 * picks an entry of the play list, selectStep then picks within the steps of that play, and
 * saveShownStep saves what is on the court. Requests that cannot be met end in BookError.
 */
#include "tools/book_window.h"

#include "app/offscreen_play.h"
#include "app/startup.h"
#include "court/court_view.h"
#include "dialogs/open_playbook.h"
#include "editing/command_buttons.h"
#include "tools/book_error.h"
#include "tools/book_files.h"
#include "tools/utf8.h"

#include <exception>
#include <string>
#include <string_view>

namespace velkaro {

BookWindow::BookWindow(double scale)
{
    prepareOffscreen(w, scale);
}

void BookWindow::openPlaybook(const std::string& sitPath)
{
    w.playbookBase = playbookBaseOf(sitPath);
    // An unreadable file makes the window ask for another one; there is no one to ask.
    requireReadable(sitPath);
    // Whatever the loading throws is rethrown as BookError with the path in front, so the user
    // learns which file failed.
    try {
        openPlaybookFile(w);
    } catch (const std::exception& e) {
        throw BookError("cannot open " + sitPath + ": " + e.what());
    }
}

void BookWindow::selectPlay(long number)
{
    ComboBox& plays = w.playBox;
    for (int i = 0; i < plays.listCount(); ++i) {
        if (plays.itemData(i) != number)
            continue;
        // An entry that is already current is not set again.
        if (plays.listIndex() != i)
            plays.setListIndex(i);
        return;
    }
    throw BookError("there is no play number " + std::to_string(number) + " in " + playbookPath(w));
}

void BookWindow::selectStep(long step)
{
    ComboBox& steps = w.stepList;
    // The range is checked while step is still a long, so the narrowing to int below cannot lose
    // anything.
    if (step < 1 || step > steps.listCount())
        throw BookError("play " + std::to_string(w.playBox.itemData(w.playBox.listIndex())) + " has " +
                        std::to_string(steps.listCount()) + " step" + (steps.listCount() == 1 ? "" : "s") +
                        ", so there is no step " + std::to_string(step));
    const int index = static_cast<int>(step - 1);
    if (steps.listIndex() != index)
        steps.setListIndex(index);
}

std::string BookWindow::saveShownStep(bool autoUpdate)
{
    w.autoUpdateBox.setValue(autoUpdate ? 1 : 0);
    // The message list also holds earlier boxes; the count taken before the click marks where this
    // save's own begin.
    const size_t before = platform.messages.size();
    commandButtonClicked(w, Command::SaveStep);
    std::string shown;
    for (const std::string& message : messagesFrom(before))
        shown += (shown.empty() ? "" : "; ") + utf8(message);
    // A save that fails keeps the step unsaved on the court: the reason it gives, or else
    // the messages it showed, say why.
    if (w.stepChanged()) {
        const std::string why = w.stepNotSavedReason.empty() ? shown : utf8(w.stepNotSavedReason);
        throw BookError("the step was not saved" + (why.empty() ? std::string() : ": " + why));
    }
    // A save can succeed and still have shown boxes, so their texts go back to the caller.
    return shown;
}

std::vector<std::string> BookWindow::messagesFrom(size_t from) const
{
    std::vector<std::string> texts;
    for (size_t i = from; i < platform.messages.size(); ++i)
        texts.push_back(platform.messages[i].text);
    return texts;
}

} // namespace velkaro
