/*
 * Builds a main window that reacts to its controls by letting each subsystem attach its handlers
 * in turn. The constructor does all the wiring, and the window then owns the edit history.
 */
#include "app/wired_window.h"

#include "app/startup.h"
#include "court/display_options.h"
#include "court/layout.h"
#include "court/play_selection.h"
#include "dialogs/help.h"
#include "dialogs/open_playbook.h"
#include "editing/command_buttons.h"
#include "editing/edit_history.h"
#include "editing/lines.h"
#include "editing/playbook_commands.h"
#include "manipulation/drag_drop.h"
#include "manipulation/pass_options.h"
#include "manipulation/sketch.h"
#include "playback/playback.h"

namespace velkaro {

WiredWindow::WiredWindow(Platform& platform, Canvas& courtCanvas) : MainWindow(platform, courtCanvas)
{
    wireStartup(*this);
    wireLayout(*this);
    wirePlaySelection(*this);
    wireDisplayOptions(*this);
    wirePlayback(*this);
    wireCommandButtons(*this);
    wireLines(*this);
    wireDragDrop(*this);
    wirePassOptions(*this);
    wireSketch(*this);
    wireOpenPlaybook(*this);
    wireHelp(*this);
    wirePlaybookCommands(*this);
    // Last: the history wraps the handlers the others set.
    history_ = wireEditHistory(*this);
}

// Defined here, where the header of EditHistory is included, because unique_ptr needs the complete
// type to delete it.
WiredWindow::~WiredWindow() = default;

} // namespace velkaro
