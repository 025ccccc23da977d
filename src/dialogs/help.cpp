#include "dialogs/help.h"

#include "window/main_window.h"

namespace velkaro {

void wireHelp(MainWindow& w)
{
    w.mnuAbout.onChoose = [&w] {
        w.platform.messageBox("Velkaro 0.1\n\nDraws, animates and edits basketball plays.", MessageButtons::Ok,
                              "About Velkaro");
    };
}

} // namespace velkaro
