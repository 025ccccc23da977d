// The peak memory of compacting the large playbook. The compaction runs in a forked
// child that first gives its free heap back to the system and resets its high-water
// mark, so the figure is what the compaction itself holds at its peak, apart from what
// the benchmark process had before.

#include "bench_support.h"
#include "platform/file_system.h"
#include "storage/compaction.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velkaro {
namespace {

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when it cannot be read.
long statusKilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field + ":"))
            return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

struct MemoryUse {
    long startKilobytes = -1;  // resident when the compaction started
    long peakKilobytes = -1;   // highest resident size during it
};

// Runs in the child: resets the high-water mark, compacts, reports through `pipe`.
[[noreturn]] void compactInChild(const bench::GeneratedFile& file, int pipe)
{
    // Free heap pages still resident would hide the compaction's own use of them.
    malloc_trim(0);
    MemoryUse use;
    if (std::ofstream("/proc/self/clear_refs") << "5") {
        use.startKilobytes = statusKilobytes("VmRSS");
        compactPlaybook(file.base(), file.generated.title, file.generated.playList);
        use.peakKilobytes = statusKilobytes("VmHWM");
    }
    const bool sent = write(pipe, &use, sizeof use) == static_cast<ssize_t>(sizeof use);
    _exit(sent ? 0 : 1);
}

void BM_CompactionPeakMemory(benchmark::State& state)
{
    const bench::GeneratedFile& file = bench::generatedPlaybook(static_cast<int>(state.range(0)));
    MemoryUse use;
    for (auto _ : state) {
        copyFile(file.pristine(), file.base() + ".sit");
        int ends[2];
        if (pipe(ends) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(ends[0]);
            compactInChild(file, ends[1]);
        }
        close(ends[1]);
        const bool received = read(ends[0], &use, sizeof use) == static_cast<ssize_t>(sizeof use);
        close(ends[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!received || use.peakKilobytes < 0) {
            state.SkipWithError("the child could not measure its memory");
            return;
        }
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(file.pristine())) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(use.peakKilobytes - use.startKilobytes) / 1024;
}

BENCHMARK(BM_CompactionPeakMemory)->Arg(bench::LargePlays)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velkaro
