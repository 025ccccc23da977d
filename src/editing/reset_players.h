#pragma once

// Reset (formation selector for the shown step) and Players (counts or notes).

namespace velkaro {

class MainWindow;

void resetCommand(MainWindow& w);
void playersCommand(MainWindow& w);

} // namespace velkaro
