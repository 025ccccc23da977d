#include "dialogs/help.h"

#include "window/main_window.h"
#include "platform/version.h"

#include <string>

namespace velkaro {

void wireHelp(MainWindow& w)
{
    w.mnuCreatingPlays.onChoose = [&w] { showCreatingPlays(w); };
    w.helpButton.onClick = [&w] { showCreatingPlays(w); };
    w.mnuAbout.onChoose = [&w] {
        w.platform.messageBox(
            std::string("Velkaro ") + velkaroVersion() + "\n\nDraws, animates and edits basketball plays.",
            MessageButtons::Ok, "About Velkaro");
    };
}

void showCreatingPlays(MainWindow& w)
{
    w.platform.messageBox(
        "New: start a new play and give it a name. Its first step shows the court as it is now.\n\n"
        "Drag the players, the ball and the cones to where they stand in this step.\n\n"
        "Save: store the step as it is on the court.\n\n"
        "Add: add a step at the end of the play, a copy of the last one. Drag the players to where they go "
        "next, then press Save.\n\n"
        "Reset: put the players back at their starting places.\n\n"
        "Lines: show the paths the players take from step to step.\n\n"
        "Animate: play the steps one after another.",
        MessageButtons::Ok, "Creating Plays");
}

} // namespace velkaro
