// The authoring commands on the large playbook, each against one durable copy of the same
// file, and the memory a history of 20 commands holds for undo and redo.

#include "bench_support.h"
#include "model/tokens.h"
#include "platform/file_system.h"
#include "storage/playbook_edits.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace velkaro {
namespace {

// A play in the middle of the file.
const long middlePlay = testing::PlaybookGenerator::playNumber(bench::LargePlays / 2);

NewPlaySettings startPlaces()
{
    NewPlaySettings play;
    play.name = "New Play";
    for (std::size_t i = 0; i < TokenDesigns.size(); ++i) {
        play.x[i] = static_cast<long>(TokenDesigns[i].left);
        play.y[i] = static_cast<long>(TokenDesigns[i].top);
    }
    return play;
}

struct Command {
    const char* name;
    std::function<EditOutcome(const std::string& base, long play)> run;
};

const std::vector<Command>& commands()
{
    static const std::vector<Command> all{
        {"new play", [](const std::string& base, long) { return newPlay(base, startPlaces()); }},
        {"add step", [](const std::string& base, long play) { return addStep(base, play); }},
        {"insert step", [](const std::string& base, long play) { return insertStepAfter(base, play, 0); }},
        {"delete step", [](const std::string& base, long play) { return deleteStep(base, play, 0); }},
        {"move step", [](const std::string& base, long play) { return moveStep(base, play, 0, 6); }},
        {"rename", [](const std::string& base, long play) { return renamePlay(base, play, "Renamed"); }},
        {"duplicate", [](const std::string& base, long play) { return duplicatePlay(base, play); }},
        {"mirror", [](const std::string& base, long play) { return mirrorPlay(base, play); }},
        {"move play", [](const std::string& base, long play) { return movePlay(base, play, 0); }},
        {"delete play", [](const std::string& base, long play) { return deletePlay(base, play); }},
    };
    return all;
}

// Times one command (and its undo) on a fresh copy of the file; reports the ratios to
// the copy.
void BM_EditCommand(benchmark::State& state)
{
    const bench::GeneratedFile& playbook = bench::generatedPlaybook(bench::LargePlays);
    const Command& command = commands().at(static_cast<std::size_t>(state.range(0)));
    state.SetLabel(command.name);
    bench::Elapsed copying, editing, undoing;
    for (auto _ : state) {
        copying += bench::timed([&] { copyFile(playbook.pristine(), playbook.base() + ".sit"); });
        EditOutcome outcome;
        const bench::Elapsed once = bench::timed([&] { outcome = command.run(playbook.base(), middlePlay); });
        editing += once;
        state.SetIterationTime(once.wall);
        undoing += bench::timed([&] { applyEdit(playbook.base(), inverted(std::move(outcome.edit))); });
    }
    state.counters["copy_ms"] = 1000 * copying.wall / static_cast<double>(state.iterations());
    state.counters["ratio_to_copy"] = editing.wall / copying.wall;
    state.counters["undo_ratio_to_copy"] = undoing.wall / copying.wall;
    // The copy and the commands end with an fsync, whose wait on a shared disk varies; CPU time does not.
    state.counters["cpu_ratio_to_copy"] = editing.cpu / copying.cpu;
}

// Twenty commands on the large file, two of each kind on two plays, kept as an undo history.
void BM_UndoHistoryMemory(benchmark::State& state)
{
    const bench::GeneratedFile& playbook = bench::generatedPlaybook(bench::LargePlays);
    std::size_t bytes = 0;
    for (auto _ : state) {
        copyFile(playbook.pristine(), playbook.base() + ".sit");
        std::vector<PlaybookEdit> history;
        for (int round = 0; round < 2; ++round) {
            for (const Command& command : commands())
                history.push_back(command.run(playbook.base(), middlePlay + round * 10).edit);
        }
        bytes = 0;
        for (const PlaybookEdit& edit : history)
            bytes += edit.memoryBytes();
    }
    state.counters["history_KB"] = static_cast<double>(bytes) / 1024;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(playbook.pristine())) / 1e6;
}

BENCHMARK(BM_EditCommand)->DenseRange(0, 9)->ArgName("command")->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoHistoryMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velkaro
