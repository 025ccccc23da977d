#pragma once

// The Help menu and the yellow "?" icon.

namespace velkaro {

class MainWindow;

void wireHelp(MainWindow& w);
// A short window on making a play: New, Add, Save, dragging, Reset, Lines, Animate.
void showCreatingPlays(MainWindow& w);

} // namespace velkaro
