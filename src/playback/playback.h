#pragma once

// The step buttons, the animation of a play and the speed bar.

namespace velkaro {

class MainWindow;

void wirePlayback(MainWindow& w);

} // namespace velkaro
