// The court and the paths of a six-step range drawn onto an offscreen image, as the
// Lines command draws them in "Multi Step" mode: the court first, then each step of
// the range loaded from the file and its moves drawn.

#include "app/wired_window.h"
#include "app/startup.h"
#include "bench_application.h"
#include "court/court_view.h"
#include "editing/lines.h"
#include "bench_support.h"
#include "platform/qt/painter_canvas.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace velkaro {
namespace {

constexpr int RangeSteps = 6;

// The first play of the file (at its start) or the last one (near its end).
void BM_CourtAndPaths(benchmark::State& state)
{
    bench::application();
    const int plays = static_cast<int>(state.range(0));
    const bool lastPlay = state.range(1) != 0;
    const bench::GeneratedFile& file = bench::generatedPlaybook(plays);
    bench::InFolder inFolder(file.folder.path());
    std::ofstream("AutoLoad") << "pristine\r\n";

    HeadlessPlatform platform;
    ImageCanvas court;
    WiredWindow w{platform, court};
    startUp(w);
    if (lastPlay) {
        const long number = testing::PlaybookGenerator::playNumber(plays - 1);
        for (int i = 0; i < w.playBox.listCount(); ++i)
            if (w.playBox.itemData(i) == number)
                w.playBox.setListIndex(i);
    }
    w.multiStepOption.setValue(true);
    for (int i = 0; i < w.stepRangeList.listCount(); ++i)
        w.stepRangeList.setSelected(i, i < RangeSteps);

    // Start-up has shown the names of headers that end without a separator.
    const std::size_t shownAtStart = platform.messages.size();
    for (auto _ : state) {
        w.linesButton.Caption = "Lines";
        redrawCourt(w);
        drawStepLines(w);
    }
    if (platform.messages.size() != shownAtStart || court.image().isNull())
        state.SkipWithError("the paths were not drawn");
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(file.pristine())) / 1e6;
}

BENCHMARK(BM_CourtAndPaths)
    ->Args({bench::TypicalPlays, 0})
    ->Args({bench::LargePlays, 1})
    ->ArgNames({"plays", "last_play"})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velkaro
