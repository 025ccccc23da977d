// The window on a playbook of 200,000 plays (about 580 MB), as the coach uses it: the
// first drop-down of the play combo, then End and Enter in it to switch to the last
// play, which loads that play's first step. Each repetition opens a new window, so every
// drop-down measured is the first. And the window's start to its drawn court, on the
// sample playbooks and on the 200,000 plays.

#include "app/startup.h"
#include "app/wired_window.h"
#include "bench_application.h"
#include "bench_support.h"
#include "platform/qt/form_view.h"
#include "platform/qt/painter_canvas.h"
#include "platform/qt/qt_platform.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

namespace velkaro {
namespace {

constexpr int HugePlays = 200000;

// The folder holding plays.sit of HugePlays plays, written on first use. Without odd
// lines: a message box would wait for a click.
const testing::ScratchFolder& hugePlaybookFolder()
{
    static testing::ScratchFolder folder;
    static const bool written = (testing::PlaybookGenerator({.plays = HugePlays}).write(folder / "plays.sit"), true);
    benchmark::DoNotOptimize(written);
    return folder;
}

// The sample playbooks, copied so that the window's start leaves the sources alone.
const testing::ScratchFolder& samplesFolder()
{
    static testing::ScratchFolder folder;
    static const bool copied = (std::filesystem::copy(VELKARO_SOURCE_DIR "/examples", folder.path(),
                                                      std::filesystem::copy_options::recursive),
                                true);
    benchmark::DoNotOptimize(copied);
    return folder;
}

void pressKey(QWidget* widget, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// The window as main() starts it, in the current folder; shown apart, so that its
// paints can be watched.
struct StartedWindow {
    StartedWindow()
    {
        view.attachCanvas(w.courtPanel, court);
        startUp(w);
    }
    void show() { platform.show(w); }
    ~StartedWindow() { platform.removeForm(w); }

    QtPlatform platform;
    ImageCanvas court;
    WiredWindow w{platform, court};
    FormView& view{platform.addForm(w)};
};

void BM_WindowPlayList(benchmark::State& state)
{
    QApplication& app = bench::application();
    bench::InFolder inFolder(hugePlaybookFolder().path());
    double dropDownSeconds = 0, switchSeconds = 0;
    for (auto _ : state) {
        StartedWindow started;
        MainWindow& w = started.w;
        started.show();
        started.platform.sync();
        app.processEvents();
        auto* plays = qobject_cast<QComboBox*>(started.view.widgetOf(w.playBox));
        if (!plays || plays->count() != HugePlays) {
            state.SkipWithError("the play combo does not list every play");
            break;
        }

        dropDownSeconds += bench::timed([&] {
            plays->showPopup();
            app.processEvents();
        }).wall;
        if (!plays->view()->isVisible())
            state.SkipWithError("the drop-down did not show");

        const double seconds = bench::timed([&] {
            pressKey(plays->view(), Qt::Key_End);
            pressKey(plays->view(), Qt::Key_Return);
            app.processEvents();
        }).wall;
        switchSeconds += seconds;
        state.SetIterationTime(seconds);
        if (w.playBox.listIndex() != HugePlays - 1 || plays->currentIndex() != HugePlays - 1 || w.playNotFound)
            state.SkipWithError("the last play was not loaded");
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["first_drop_down_ms"] = 1000 * dropDownSeconds / iterations;
    state.counters["switch_to_last_ms"] = 1000 * switchSeconds / iterations;
}

// Notes the first paint of a widget that may not exist yet when watching starts.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(std::function<QWidget*()> widget) : widget_(std::move(widget)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == widget_())
            painted = true;
        return false;
    }
    bool painted = false;

private:
    std::function<QWidget*()> widget_;
};

// From the window's creation to the first paint of its court: what a coach waits for
// once the process has started (the process's own start is velkaro --version in
// bench/whole_process.sh). Argument 0: the samples; otherwise HugePlays plays.
void BM_WindowStartToDrawnCourt(benchmark::State& state)
{
    QApplication& app = bench::application();
    bench::InFolder inFolder(state.range(0) == 0 ? samplesFolder().path() : hugePlaybookFolder().path());
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<StartedWindow> started;
        FirstPaint court([&]() -> QWidget* { return started ? started->view.widgetOf(started->w.courtPanel) : nullptr; });
        app.installEventFilter(&court);
        started = std::make_unique<StartedWindow>();
        started->show();
        while (!court.painted && std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
            app.processEvents(QEventLoop::AllEvents, 50);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        app.removeEventFilter(&court);
        if (!court.painted)
            state.SkipWithError("the court was not drawn");
    }
}

BENCHMARK(BM_WindowPlayList)->Apply(bench::medianAndRange<5>)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowStartToDrawnCourt)
    ->Arg(0)
    ->Arg(HugePlays)
    ->Apply(bench::medianAndRange<5>)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velkaro
