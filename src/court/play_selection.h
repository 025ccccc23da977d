#pragma once

// Choosing a play in the play box or the play list, and a step in the step list.

namespace velkaro {

class MainWindow;

void wirePlaySelection(MainWindow& w);
void stepListClicked(MainWindow& w);
void playBoxClicked(MainWindow& w);

} // namespace velkaro
