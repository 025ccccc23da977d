// Opening a playbook (its play list) and loading the last step of its last play, each
// against reading the same file once with plain read() calls in large blocks.

#include "app/wired_window.h"
#include "app/startup.h"
#include "bench_support.h"
#include "storage/play_list.h"
#include "window/load_play_step.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace velkaro {
namespace {

using bench::Elapsed;
using bench::timed;

void readOnce(const std::string& path)
{
    benchmark::DoNotOptimize(bench::readRaw(path));
}

// Reports the baseline's time and the ratio of the operation's time to it.
void reportAgainstReading(benchmark::State& state, const std::string& path, const Elapsed& operation,
                          const Elapsed& reading)
{
    const double iterations = static_cast<double>(state.iterations());
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    state.counters["read_ms"] = 1000 * reading.wall / iterations;
    state.counters["ratio_to_read"] = operation.wall / reading.wall;
    state.counters["cpu_ratio_to_read"] = operation.cpu / reading.cpu;
}

void BM_OpenPlayList(benchmark::State& state)
{
    const bench::GeneratedFile& file = bench::generatedPlaybook(static_cast<int>(state.range(0)));
    const std::string path = file.pristine();
    Elapsed reading, opening;
    for (auto _ : state) {
        reading += timed([&] { readOnce(path); });
        const Elapsed once = timed([&] { benchmark::DoNotOptimize(readPlayList(path)); });
        opening += once;
        state.SetIterationTime(once.wall);
    }
    reportAgainstReading(state, path, opening, reading);
}

void BM_LoadLastStep(benchmark::State& state)
{
    const int plays = static_cast<int>(state.range(0));
    const bench::GeneratedFile& file = bench::generatedPlaybook(plays);
    const std::string path = file.pristine();
    bench::InFolder inFolder(file.folder.path());
    std::ofstream("AutoLoad") << "pristine\r\n";

    HeadlessPlatform platform;
    RecordingCanvas court;
    WiredWindow w{platform, court};
    startUp(w);
    // The generator writes the plays in order; the last one's last step lies near the end.
    const long lastPlay = testing::PlaybookGenerator::playNumber(plays - 1);
    const long lastStep = testing::PlaybookShape{}.steps - 1;

    // Start-up has shown the names of headers that end without a separator.
    const std::size_t shownAtStart = platform.messages.size();
    Elapsed reading, loading;
    for (auto _ : state) {
        reading += timed([&] { readOnce(path); });
        const Elapsed once = timed([&] { loadPlayStep(w, path, lastPlay, lastStep); });
        loading += once;
        state.SetIterationTime(once.wall);
    }
    if (w.playNotFound || platform.messages.size() != shownAtStart)
        state.SkipWithError("the step was not loaded");
    reportAgainstReading(state, path, loading, reading);
}

BENCHMARK(BM_OpenPlayList)
    ->Arg(bench::TypicalPlays)
    ->Arg(bench::LargePlays)
    ->Apply(bench::medianAndRange<21>)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLastStep)
    ->Arg(bench::TypicalPlays)
    ->Arg(bench::LargePlays)
    ->Apply(bench::medianAndRange<21>)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velkaro
