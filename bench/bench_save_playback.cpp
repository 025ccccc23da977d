// The cost of one animation frame in the real window (offscreen), of the court redraw
// that starts every move, and of an Auto Update save over 20 steps of a large playbook
// against copying that file 20 times, each copy synced with its folder.

#include "app/wired_window.h"
#include "bench_application.h"
#include "bench_support.h"
#include "app/startup.h"
#include "court/court_view.h"
#include "editing/command_buttons.h"
#include "platform/file_system.h"
#include "platform/qt/form_view.h"
#include "platform/qt/painter_canvas.h"
#include "platform/qt/qt_platform.h"
#include "playbook_generator.h"

#include <QApplication>
#include <QEvent>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace velkaro {
namespace {

constexpr int SaveSteps = 20;

// The main window on screen (offscreen), started on a small generated playbook.
struct ShownWindow {
    ShownWindow()
    {
        testing::PlaybookGenerator({.plays = 10, .steps = 3}).write(folder / "plays.sit");
        bench::InFolder inFolder(folder.path());
        view = &platform.addForm(window);
        view->attachCanvas(window.courtPanel, court);
        startUp(window);
        platform.show(window);
        platform.sync();
        QApplication::processEvents();  // the window system exposes the window
    }
    ~ShownWindow() { platform.removeForm(window); }

    QApplication& app = bench::application();
    testing::ScratchFolder folder;
    QtPlatform platform;
    ImageCanvas court;
    WiredWindow window{platform, court};
    FormView* view = nullptr;
};

// Counts the widgets painted, to show that a frame really repaints.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
    long count = 0;
};

// One frame of a move as the playback draws it: 21 tokens and five number labels
// moved, the window repainted at once. The pacing wait is not part of it.
void BM_PlaybackFrame(benchmark::State& state)
{
    ShownWindow shown;
    MainWindow& w = shown.window;
    if (!shown.view->isVisible())
        state.SkipWithError("the window is not shown");
    PaintCounter paints;
    shown.app.installEventFilter(&paints);
    double t = 0;
    for (auto _ : state) {
        t = t >= 1 ? 0 : t + 0.01;
        for (int i = 0; i <= TokenMax; ++i) {
            w.tokens[i].move(300 + 3000 * t + 100 * i, 300 + 2000 * t + 50 * i);
            if (i == 5)
                shown.platform.refresh();
        }
        for (int k = 1; k <= 5; ++k)
            w.uniformLabels[k].move(w.tokens[k].Left, w.tokens[k].Top);
    }
    shown.app.removeEventFilter(&paints);
    state.counters["widgets_painted_per_frame"] = static_cast<double>(paints.count) / static_cast<double>(state.iterations());
}

// The court redraw at the start of every move, onto the persistent court image.
void BM_CourtRedraw(benchmark::State& state)
{
    ShownWindow shown;
    for (auto _ : state)
        redrawCourt(shown.window);
}

// A headless window on a large playbook whose first play has 20 steps.
struct SaveSetup {
    SaveSetup()
    {
        testing::PlaybookGenerator({.plays = 2000, .steps = SaveSteps}).write(pristine());
        bench::InFolder inFolder(folder.path());
        copyFile(pristine(), "plays.sit");
        startUp(window);
    }

    std::string pristine() const { return folder / "pristine.sit"; }

    testing::ScratchFolder folder;
    HeadlessPlatform platform;
    RecordingCanvas court;
    WiredWindow window{platform, court};
};

void BM_AutoUpdateSave(benchmark::State& state)
{
    SaveSetup setup;
    MainWindow& w = setup.window;
    bench::InFolder inFolder(setup.folder.path());
    double saveSeconds = 0, copySeconds = 0;
    for (auto _ : state) {
        // The whole save is one rewrite, so its baseline is one copy of the file. The copy
        // goes to another name: the playbook changed outside would be saved another way.
        copySeconds += bench::timed([&] { bench::copyAndSync(setup.pristine(), "copy.sit"); }).wall;

        w.stepList.setListIndex(1);
        w.stepList.setListIndex(0);
        w.tokens[1].move(w.tokens[1].Left + 150, w.tokens[1].Top);
        w.setStepChanged(true);
        const double seconds = bench::timed([&] { commandButtonClicked(w, Command::SaveStep); }).wall;
        saveSeconds += seconds;
        state.SetIterationTime(seconds);
        if (w.stepChanged() || !setup.platform.messages.empty())
            state.SkipWithError("the save failed");
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(setup.pristine())) / 1e6;
    state.counters["copy_ms"] = 1000 * copySeconds / static_cast<double>(state.iterations());
    state.counters["ratio_to_copy"] = saveSeconds / copySeconds;
}

BENCHMARK(BM_PlaybackFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CourtRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AutoUpdateSave)->Apply(bench::medianAndRange<7>)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velkaro
