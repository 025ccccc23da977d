#pragma once

// The main window's resize handling: areas, court size and scale, tokens rescaled.

namespace velkaro {

class MainWindow;

void wireLayout(MainWindow& w);
void layoutMainWindow(MainWindow& w);
// Places the left column and the strip under the court for what they show now.
void arrangeControlPanel(MainWindow& w);

// How many times larger than at the window's design size the court is shown: what is
// drawn on it grows with it above that size and keeps its design size below.
double courtZoom(const MainWindow& w);

} // namespace velkaro
