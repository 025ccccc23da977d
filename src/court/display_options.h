#pragma once

// The display option boxes and the closing picture of the line controls.

namespace velkaro {

class MainWindow;

void wireDisplayOptions(MainWindow& w);

} // namespace velkaro
