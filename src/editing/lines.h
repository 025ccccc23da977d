#pragma once

// Paths of the tokens over a range of steps: the Lines command and DrawStepLines.

namespace velkaro {

class MainWindow;

void linesCommand(MainWindow& w);
void DrawStepLines(MainWindow& w);

} // namespace velkaro
