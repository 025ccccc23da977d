#pragma once

// The main window with the behaviour of every subsystem wired to its controls: the
// window the program shows and the one the tools, tests and benchmarks drive.

#include "window/main_window.h"

#include <memory>

namespace velkaro {

class WiredWindow : public MainWindow {
public:
    // The court canvas is the persistent drawing surface behind courtPanel.
    WiredWindow(Platform& platform, Canvas& courtCanvas);
    ~WiredWindow() override;

private:
    std::unique_ptr<EditHistory> history_;
};

} // namespace velkaro
