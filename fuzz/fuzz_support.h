#pragma once

// What the fuzz targets share: a folder for their files (in memory where the system
// has one), the input written as a playbook there, and a check that stops the run with
// a message when a property does not hold, so that the fuzzer keeps the input.

#include "../tests/reliability/reference_lines.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>

namespace velkaro::fuzz {

inline std::string_view asText(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// A folder of this process, removed at its end; on /dev/shm when there is one, so that
// the many syncs of a fuzzing run cost nothing.
class ScratchFolder {
public:
    ScratchFolder()
    {
        const std::filesystem::path root =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        path_ = (root / "velkaro-fuzz-XXXXXX").string();
        if (!mkdtemp(path_.data())) {
            std::perror("velkaro fuzz: cannot create a scratch folder");
            std::abort();
        }
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline const std::string& scratchFolder()
{
    static const ScratchFolder folder;
    return folder.path();
}

inline void writeFile(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Stops the run when a property does not hold.
inline void check(bool holds, const char* property)
{
    if (!holds) {
        std::fprintf(stderr, "velkaro fuzz: %s\n", property);
        std::abort();
    }
}

} // namespace velkaro::fuzz
