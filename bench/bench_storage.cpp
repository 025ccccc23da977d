// Playbook compaction on a large file, against copying the same file once and syncing
// the copy and its folder, and the play-by-play regrouping beside it on a small file. The window compacts with the play
// list the open read, in the file's order of headers; a shuffled list is the worst case.

#include "compaction_reference.h"
#include "bench_support.h"
#include "storage/compaction.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace velkaro {
namespace {

using Compaction = void (*)(const std::string&, const std::string&, const std::vector<PlayListEntry>&);

// Times the compaction; reports the time of copying the file once and the ratios. The
// copy also puts the playbook back for the next compaction.
void measure(benchmark::State& state, Compaction compact)
{
    const bench::GeneratedFile& playbook = bench::generatedPlaybook(static_cast<int>(state.range(0)));
    const std::vector<PlayListEntry>& plays = state.range(1) ? playbook.generated.playList : playbook.opened.entries;
    bench::Elapsed copying, compacting;
    for (auto _ : state) {
        copying += bench::timed([&] { bench::copyAndSync(playbook.pristine(), playbook.base() + ".sit"); });
        const bench::Elapsed once = bench::timed([&] { compact(playbook.base(), playbook.opened.title, plays); });
        compacting += once;
        state.SetIterationTime(once.wall);
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(playbook.pristine())) / 1e6;
    state.counters["copy_ms"] = 1000 * copying.wall / static_cast<double>(state.iterations());
    state.counters["ratio_to_copy"] = compacting.wall / copying.wall;
    // Both wait for the disk, whose time on a shared machine varies from run to run; CPU time less so.
    state.counters["cpu_ratio_to_copy"] = compacting.cpu / copying.cpu;
}

void BM_Compaction(benchmark::State& state)
{
    measure(state, compactPlaybook);
}

void BM_CompactionPlayByPlay(benchmark::State& state)
{
    measure(state, testing::compactPlaybookPlayByPlay);
}

BENCHMARK(BM_Compaction)
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->Args({200, 0})
    ->ArgNames({"plays", "shuffled"})
    ->Apply(bench::medianAndRange<11>)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompactionPlayByPlay)
    ->Args({200, 0})
    ->ArgNames({"plays", "shuffled"})
    ->Apply(bench::medianAndRange<7>)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velkaro

BENCHMARK_MAIN();
