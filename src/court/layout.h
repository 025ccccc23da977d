#pragma once

// The main window's resize handling: areas, court size and scale, tokens rescaled.

namespace velkaro {

class MainWindow;

void wireLayout(MainWindow& w);
void layoutMainWindow(MainWindow& w);

} // namespace velkaro
