// The window's play list on a playbook of 200,000 plays (about 445 MB), as the coach
// uses it: the first drop-down of the play combo, then End and Enter in it to switch to
// the last play, which loads that play's first step. Each repetition opens a new window,
// so every drop-down measured is the first.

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

namespace velkaro {
namespace {

constexpr int HugePlays = 200000;

void pressKey(QWidget* widget, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

void BM_WindowPlayList(benchmark::State& state)
{
    QApplication& app = bench::application();
    // Without odd lines: a message box would wait for a click.
    static testing::ScratchFolder folder;
    static const bool written = (testing::PlaybookGenerator({.plays = HugePlays}).write(folder / "plays.sit"), true);
    benchmark::DoNotOptimize(written);
    bench::InFolder inFolder(folder.path());

    double dropDownSeconds = 0, switchSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QtPlatform platform;
        ImageCanvas court;
        WiredWindow w{platform, court};
        FormView& view = platform.addForm(w);
        view.attachCanvas(w.courtPanel, court);
        startUp(w);
        platform.show(w);
        platform.sync();
        app.processEvents();
        auto* plays = qobject_cast<QComboBox*>(view.widgetOf(w.playBox));
        if (!plays || plays->count() != HugePlays) {
            state.SkipWithError("the play combo does not list every play");
            break;
        }
        state.ResumeTiming();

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

        state.PauseTiming();
        platform.removeForm(w);
        state.ResumeTiming();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["first_drop_down_ms"] = 1000 * dropDownSeconds / iterations;
    state.counters["switch_to_last_ms"] = 1000 * switchSeconds / iterations;
}

BENCHMARK(BM_WindowPlayList)->Apply(bench::medianAndRange<5>)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velkaro
