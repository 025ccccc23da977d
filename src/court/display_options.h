#pragma once

// The seven display option boxes chkQuiz1 and the closing picture of the line controls.

namespace velkaro {

class MainWindow;

void wireDisplayOptions(MainWindow& w);

} // namespace velkaro
