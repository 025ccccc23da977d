#include "editing/reset_players.h"

#include "window/main_window.h"
#include "court/layout.h"
#include "dialogs/formation_selector.h"
#include "dialogs/style_holder.h"

namespace velkaro {

void resetCommand(MainWindow& w)
{
    // Formations are meant for a play's first step; say so once per run.
    if (w.stepList.listIndex() != 0 && !w.formationHintShown) {
        w.platform.messageBox("If you want to set the original (starting) play formations you must start with "
                              "step 1 selected.");
        w.formationHintShown = true;
    }

    // The selector starts from a freshly loaded styleHolder.
    unloadStyleHolder(w);
    StyleHolder& selector = loadStyleHolder(w);
    selector.formationPanel.Visible = true;
    selector.Caption = "Formation Selector";
    selector.Width = FormationSelectorWidth;
    selector.Height = FormationSelectorHeight;
    loadFormations(w);
    w.platform.showModal(selector);
    // Ok and Cancel unload the selector: the style holder comes back empty, its
    // formation panel hidden, the next time it is needed.
    unloadStyleHolder(w);

    // The new places reach the file with the next save of the step.
    w.setStepChanged(true);
}

void playersCommand(MainWindow& w)
{
    // The count lists and the notes share the place of the line controls.
    w.closeLineControlsButton.click();
    Control* counts[] = {&w.playersBox, &w.conesBox, &w.playersLabel, &w.conesLabel};
    const bool showCounts = !w.countsShown();
    for (Control* c : counts)
        c->Visible = showCounts;
    w.notesBox.Visible = !showCounts;
    w.setCountsShown(showCounts);
    w.notesLabel.Caption = showCounts ? "Players/Cones Display" : "Notes";
    layoutMainWindow(w);
}

} // namespace velkaro
