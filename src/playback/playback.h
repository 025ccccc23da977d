#pragma once

// Step buttons and the animation of a play: pctLineUp and the speed bar.

namespace velkaro {

class MainWindow;

void wirePlayback(MainWindow& w);
// Click of pctLineUp(index): 8 animate, 14/51 one step forward, 15/50 one step back.
void pctLineUp_Click(MainWindow& w, int index);
// Hover highlight of the step buttons.
void pctLineUp_MouseMove(MainWindow& w, int index);

} // namespace velkaro
