#pragma once

// The window's hand-outs: the shown step as a picture, the shown play as an animation,
// and the shown play or the whole playbook printed. Long work shows a progress dialog
// that can be cancelled; what is cancelled or fails leaves no file under the chosen name.

namespace velkaro {

class MainWindow;
class HandoutRenderer;

// Gives the File menu's hand-out entries their handlers, drawing with `renderer`.
void wireHandouts(MainWindow& w, HandoutRenderer& renderer);

// File > Export Picture...: the court as it shows now (tokens, paths, ink).
void exportPicture(MainWindow& w, HandoutRenderer& renderer);
// File > Export Animation...: the shown play as the window plays it, with its paths
// when paths are shown, at the speed bar's frames per move.
void exportAnimation(MainWindow& w, HandoutRenderer& renderer);
// File > Export Web Page...: the shown play as a web page for phones and browsers,
// played at the speed bar's pace.
void exportWebPage(MainWindow& w, HandoutRenderer& renderer);
// File > Print Play... and Print Playbook...: on white courts, laid out as velkaro-book
// prints a playbook.
void printPlay(MainWindow& w, HandoutRenderer& renderer);
void printPlaybook(MainWindow& w, HandoutRenderer& renderer);

} // namespace velkaro
