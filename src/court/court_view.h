#pragma once

// The court panel's drawing and which tokens stand on it.

#include "platform/court_scene.h"

namespace velkaro {

class MainWindow;

// Redraws the half or full court for the panel's current size; erases all drawing.
void redrawCourt(MainWindow& w);
// which = 0: players and defenders by the player count; 1: cones and extra balls.
void showCourtTokens(MainWindow& w, int which);
// Puts every token and number label at the loaded step's places and shows the step's
// own tokens, screens, pass-option balls and button borders.
void showLoadedStep(MainWindow& w);
// What the court panel shows now: its drawing, its paths, and the visible tokens and
// number labels.
CourtScene courtScene(MainWindow& w);

} // namespace velkaro
