#pragma once

// Paths of the tokens over a range of steps: the Lines command and DrawStepLines.

namespace velkaro {

class MainWindow;

// Wires the step-range options of the line controls.
void wireLines(MainWindow& w);

// cmdSave(2): "Lines" turns the paths on, "Off" turns them off, "Off " redraws them.
void linesCommand(MainWindow& w);
// Draws the paths of the chosen range of steps and returns to the shown step.
void DrawStepLines(MainWindow& w);

// The token among 0..lastToken standing within 250 twips of the ball in both
// directions; 0 when no player is near. Token 8, once it holds, keeps the ball.
int ballHolder(MainWindow& w, int lastToken);

} // namespace velkaro
