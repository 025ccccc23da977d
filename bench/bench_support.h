#pragma once

// What the benchmarks share: generated playbooks kept for the whole run, one per size,
// so that every benchmark of a size measures the same file and the large one is
// written only once; wall and CPU time of an action; a current folder for a while.

#include "../tests/file_test_support.h"
#include "playbook_generator.h"
#include "storage/play_list.h"

#include <chrono>
#include <filesystem>
#include <ctime>
#include <map>
#include <memory>
#include <string>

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
