#pragma once

// The screen and pass-option buttons markButtons(0..2).

namespace velkaro {

class MainWindow;
struct DragEvent;

void wirePassOptions(MainWindow& w);
// Drops of an option button on token j or on the court, run first by the drop
// handlers of the tokens and the court.
void optionDroppedOnToken(MainWindow& w, int j, const DragEvent& e);
void optionDroppedOnCourt(MainWindow& w, const DragEvent& e);

} // namespace velkaro
