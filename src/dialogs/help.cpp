/*
 * Connects the help entry points of the main window to two message boxes, one with the user guide
 * and one with the program's name and version. The wiring runs once per window and only stores
 * handlers; a box is built when the user chooses its entry. The guide is fixed text compiled in
 * here, so nothing is read from disk and no state is kept between calls.
 */
#include "dialogs/help.h"

#include "window/main_window.h"
#include "platform/version.h"

#include <string>

namespace velkaro {

// The handlers capture the window by reference and run long after this function has returned. That
// holds because they are stored in the window's own controls and refer to the window itself, not
// to the parameter.
void wireHelp(MainWindow& w)
{
    // The menu entry and the help button share one function, so both show the same guide.
    w.mnuCreatingPlays.onChoose = [&w] { showCreatingPlays(w); };
    w.helpButton.onClick = [&w] { showCreatingPlays(w); };
    // The version is asked for when the entry is chosen, not at wiring. The leading std::string
    // makes each + join text; two bare literals could not be added.
    w.mnuAbout.onChoose = [&w] {
        w.platform.messageBox(
            std::string("Velkaro ") + velkaroVersion() + "\n\nDraws, animates and edits basketball plays.",
            MessageButtons::Ok, "About Velkaro");
    };
}

// Shows the guide with a single Ok button, so the answer carries no choice and is dropped.
void showCreatingPlays(MainWindow& w)
{
    // The compiler joins the adjacent literals with nothing between them, so each piece needs its
    // own trailing space: "cones " and "stand." give "cones stand.". A comma between pieces would
    // end the text argument early. Several shortcuts appear twice, in their topic and in the
    // closing Keys paragraph (Ctrl+S, Ctrl+Z, F5), and the wording is not derived from the key
    // handling, so a changed key has to be edited in both places.
    w.platform.messageBox(
        "Plays and steps: a play is a row of steps; each step is where the players, the ball and the cones "
        "stand. New (Ctrl+N) starts a play, Add puts a copy of the last step at the end, Save (Ctrl+S) stores "
        "the step shown. Pick a play and a step in the lists; Page Up and Page Down, or the footprints, go to "
        "the step before or after.\n\n"
        "Tokens: Drag a player, defender, the ball or a cone to its place. From the keyboard, Tab to the court, "
        "pick a token with Tab (Shift+Tab back), 1 to 5 for a player by his number or B for the ball, and move it "
        "with the arrow keys (Shift for larger steps); Ctrl+Tab leaves the court. Players sets how many players "
        "and cones a play shows.\n\n"
        "Screens and pass options: drag the screen button onto the player who sets the screen; drag it onto him "
        "again to take it off. The two pass-option buttons put an extra ball on the court for this step (click "
        "again to remove it); drag that ball to the player it may go to. From the keyboard, pick the player on "
        "the court, then Tab to a button and press Space.\n\n"
        "Auto Update: when you save a step, a token you moved also moves in the later steps where it still "
        "stood at its old place.\n\n"
        "Lines: shows the paths of the step shown to the next one. In Line Controls, Multi Step draws the "
        "steps you pick in its list, Combine with Next Step carries a path on through the next step, Show "
        "Defense adds the defenders' paths and Thick draws wider lines. Lines again (Off) hides them.\n\n"
        "Reset: opens the formation selector, where you pick a formation or a defense to set the players "
        "to.\n\n"
        "Pens: draw in black, red or blue on the court; the eraser rubs out, the last button clears the whole "
        "court. Drawings are not saved.\n\n"
        "Animation: Animate (the blue arrows) or F5 plays the whole play; the speed bar sets how slow. Space pauses and "
        "goes on, Esc stops on the step reached.\n\n"
        "Undo: Ctrl+Z undoes moves, settings and saves, Ctrl+Shift+Z or Ctrl+Y redoes them.\n\n"
        "Hand-outs: File > Export Picture, Export Animation and Export Web Page save the play as a picture, an "
        "animation or a web page for phones; "
        "Print Play (Ctrl+P) and Print Playbook print them.\n\n"
        "Keys: Ctrl+O open a playbook, Ctrl+N new play, Ctrl+S save step, Ctrl+Z undo, Ctrl+Shift+Z or Ctrl+Y "
        "redo, Ctrl+P print play, Ctrl+Q exit, F5 animate, Space pause, Esc cancel, Page Up / Page Down "
        "previous / next step, arrows (Shift) move the picked token, Tab, 1-5 and B pick a token on the court, "
        "Tab next control elsewhere (Ctrl+Tab from the court), Space or Enter presses the picture button "
        "that has the focus, F1 this help.",
        MessageButtons::Ok, "Creating Plays");
}

} // namespace velkaro
