#pragma once

// The one Qt application of the benchmark run, on the offscreen platform.

#include <QApplication>

#include <cstdlib>

namespace velkaro::bench {

inline QApplication& application()
{
    static int argc = 1;
    static char name[] = "velkaro_bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Left to the end of the process: destroyed as a static it would outlive the Qt
    // globals its destructor uses, and the run would end in a crash.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace velkaro::bench
