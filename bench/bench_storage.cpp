// Playbook compaction on a large file, against copying the same file once, and the
// play-by-play regrouping beside it on a small file.

#include "../tests/file_test_support.h"
#include "compaction_reference.h"
#include "platform/file_system.h"
#include "playbook_generator.h"
#include "storage/compaction.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

namespace velkaro {
namespace {

using Clock = std::chrono::steady_clock;

double secondsOf(const std::function<void()>& action)
{
    const Clock::time_point start = Clock::now();
    action();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A generated playbook kept for the whole run, restored before every compaction.
struct Playbook {
    explicit Playbook(int plays) : generated(testing::PlaybookGenerator({.plays = plays, .oddRate = 0.02}).write(pristine())) {}

    std::string pristine() const { return folder / "pristine.sit"; }
    std::string base() const { return folder / "plays"; }

    testing::ScratchFolder folder;
    testing::GeneratedPlaybook generated;
};

Playbook& playbookOf(int plays)
{
    static std::map<int, std::unique_ptr<Playbook>> made;
    std::unique_ptr<Playbook>& playbook = made[plays];
    if (!playbook)
        playbook = std::make_unique<Playbook>(plays);
    return *playbook;
}

using Compaction = void (*)(const std::string&, const std::string&, const std::vector<PlayListEntry>&);

// Times the compaction; reports the time of copying the file once and the ratio.
void measure(benchmark::State& state, Compaction compact)
{
    Playbook& playbook = playbookOf(static_cast<int>(state.range(0)));
    double copySeconds = 0, compactSeconds = 0;
    for (auto _ : state) {
        copySeconds += secondsOf([&] { copyFile(playbook.pristine(), playbook.base() + ".sit"); });
        const double seconds =
            secondsOf([&] { compact(playbook.base(), playbook.generated.title, playbook.generated.playList); });
        compactSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(playbook.pristine())) / 1e6;
    state.counters["copy_ms"] = 1000 * copySeconds / static_cast<double>(state.iterations());
    state.counters["ratio_to_copy"] = compactSeconds / copySeconds;
}

void BM_Compaction(benchmark::State& state)
{
    measure(state, compactPlaybook);
}

void BM_CompactionPlayByPlay(benchmark::State& state)
{
    measure(state, testing::compactPlaybookPlayByPlay);
}

BENCHMARK(BM_Compaction)->Arg(20000)->Arg(200)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompactionPlayByPlay)->Arg(200)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velkaro

BENCHMARK_MAIN();
