#pragma once

// The Help menu.

namespace velkaro {

class MainWindow;

void wireHelp(MainWindow& w);

} // namespace velkaro
