#pragma once

// Dragging tokens and number labels on the court.

namespace velkaro {

class MainWindow;

void wireDragDrop(MainWindow& w);

} // namespace velkaro
