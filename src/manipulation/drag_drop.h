#pragma once

// Dragging tokens and number labels on the court.

namespace velkaro {

class MainWindow;

void wireDragDrop(MainWindow& w);
// The token last pressed (or given a screen): the number SelectedToken holds.
int selectedToken(MainWindow& w);

} // namespace velkaro
