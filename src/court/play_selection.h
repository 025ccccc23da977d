#pragma once

// Selection handling of the play list Combo2(2), the step list Combo2(0) and the
// side list lstPlays.

namespace velkaro {

class MainWindow;

void wirePlaySelection(MainWindow& w);
// The click of Combo2(index): 0 the step list, 2 the play list.
void Combo2_Click(MainWindow& w, int index);

} // namespace velkaro
