#include "editing/reset_players.h"

#include "window/main_window.h"
#include "court/layout.h"
#include "dialogs/formation_selector.h"
#include "dialogs/style_holder.h"

namespace velkaro {

void resetCommand(MainWindow& w)
{
    // Formations are meant for a play's first step; say so once per run.
    std::string& hintShown = w.cmdSave[1].Tag;
    if (w.stepList().listIndex() != 0 && hintShown.empty()) {
        w.platform.messageBox("If you want to set the original (starting) play formations you must start with "
                              "step 1 selected.");
        hintShown = "Y";
    }

    // The selector starts from a freshly loaded frmScale.
    unloadStyleHolder(w);
    StyleHolder& selector = loadStyleHolder(w);
    selector.panelFormation.Visible = true;
    selector.Caption = "Formation Selector";
    selector.Width = FormationSelectorWidth;
    selector.Height = FormationSelectorHeight;
    loadformations(w);
    w.platform.showModal(selector);
    // Ok and Cancel unload the selector: the style holder comes back empty, its
    // formation panel hidden, the next time it is needed.
    unloadStyleHolder(w);

    // The new places reach the file with the next save of the step.
    w.EditMode() = "SAVE";
}

void playersCommand(MainWindow& w)
{
    // The count lists and the notes share the place of the line controls.
    w.Image6.click();
    Control* counts[] = {&w.cmbNumber[0], &w.cmbNumber[1], &w.Label2[12], &w.Label2[17]};
    std::string& caption = w.cmdSave[6].Caption;
    const bool showCounts = caption == "Players";
    for (Control* c : counts)
        c->Visible = showCounts;
    w.txtSituations.Visible = !showCounts;
    if (showCounts) {
        caption = "Notes";
        w.lblNotes.Caption = "Players/Cones Display";
    } else {
        caption = "Players";
        w.lblNotes.Caption = "Notes";
    }
    layoutMainWindow(w);
}

} // namespace velkaro
