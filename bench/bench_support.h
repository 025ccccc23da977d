#pragma once

// What the benchmarks share: generated playbooks kept for the whole run, one per size,
// so that every benchmark of a size measures the same file and the large one is
// written only once; wall and CPU time of an action; the baselines (the file read or
// copied with plain system calls); repetitions reported as median and range; a current
// folder for a while.

#include "../tests/file_test_support.h"
#include "playbook_generator.h"
#include "storage/play_list.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace velkaro::bench {

// 200 plays of 8 steps is a typical playbook; 20,000 plays make about 60 MB.
inline constexpr int TypicalPlays = 200;
inline constexpr int LargePlays = 20000;

struct GeneratedFile {
    explicit GeneratedFile(int plays)
        : generated(testing::PlaybookGenerator({.plays = plays, .oddRate = 0.02}).write(pristine())),
          opened(readPlayList(pristine()))
    {
    }

    // The file as generated; benchmarks that rewrite a playbook work on a copy.
    std::string pristine() const { return folder / "pristine.sit"; }
    // The base name of the working copy.
    std::string base() const { return folder / "plays"; }

    testing::ScratchFolder folder;
    testing::GeneratedPlaybook generated;  // its play list is shuffled
    PlayListFile opened;                   // as the open lists it: in the file's order
};

inline const GeneratedFile& generatedPlaybook(int plays)
{
    static std::map<int, std::unique_ptr<GeneratedFile>> made;
    std::unique_ptr<GeneratedFile>& file = made[plays];
    if (!file)
        file = std::make_unique<GeneratedFile>(plays);
    return *file;
}

// Seconds on the wall clock and of this process's CPU time.
struct Elapsed {
    double wall = 0;
    double cpu = 0;
    Elapsed& operator+=(const Elapsed& other)
    {
        wall += other.wall;
        cpu += other.cpu;
        return *this;
    }
};

inline double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

template <typename Action>
Elapsed timed(Action&& action)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const double cpuStart = processCpuSeconds();
    action();
    return {std::chrono::duration<double>(Clock::now() - start).count(), processCpuSeconds() - cpuStart};
}

// Reads the file from start to end with read() in blocks of 1 MB: the least any reader
// of it can do. Returns the number of bytes.
inline std::size_t readRaw(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path);
    std::vector<char> block(1 << 20);
    std::size_t total = 0;
    for (ssize_t got; (got = ::read(fd, block.data(), block.size())) > 0;)
        total += static_cast<std::size_t>(got);
    ::close(fd);
    return total;
}

// Copies the file with read() and write() in blocks of 1 MB, then syncs the copy and its
// folder: the least a rewrite of the file that survives a crash can do.
inline void copyAndSync(const std::string& from, const std::string& to)
{
    const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int target = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (source < 0 || target < 0)
        throw std::runtime_error("cannot copy " + from + " to " + to);
    std::vector<char> block(1 << 20);
    for (ssize_t got; (got = ::read(source, block.data(), block.size())) > 0;) {
        if (::write(target, block.data(), static_cast<std::size_t>(got)) != got)
            throw std::runtime_error("cannot write " + to);
    }
    const int folder = ::open(std::filesystem::absolute(to).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (::fsync(target) != 0 || folder < 0 || ::fsync(folder) != 0)
        throw std::runtime_error("cannot sync " + to);
    ::close(folder);
    ::close(target);
    ::close(source);
}

// A benchmark of a ratio to a baseline runs `Repetitions` times one iteration (one
// baseline and one operation, back to back) and reports the median and the range of
// its figures over them: on a machine shared with other work a single run can be far
// off.
template <int Repetitions>
void medianAndRange(benchmark::internal::Benchmark* b)
{
    b->Iterations(1)
        ->Repetitions(Repetitions)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

// Makes a folder the current one for the life of the object.
class InFolder {
public:
    explicit InFolder(const std::string& path) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~InFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path previous_;
};

} // namespace velkaro::bench
