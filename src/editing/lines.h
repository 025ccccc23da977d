#pragma once

// Paths of the tokens over a range of steps: the Lines command and drawStepLines.

namespace velkaro {

class MainWindow;

// Wires the step-range options of the line controls.
void wireLines(MainWindow& w);

// The Lines button: turns the paths on, off, or draws them again (PathsState).
void linesCommand(MainWindow& w);
// Draws the paths of the chosen range of steps and returns to the shown step.
void drawStepLines(MainWindow& w);
// Draws shown paths again on a court drawn anew (a new window size), keeping what the
// coach changed on the shown step and has not saved.
void redrawShownPaths(MainWindow& w);

// The token among 0..lastToken standing within 250 file units of the ball in both
// directions; 0 when no player is near. Token 8, once it holds, keeps the ball.
int ballHolder(MainWindow& w, int lastToken);

} // namespace velkaro
