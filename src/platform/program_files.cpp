/*
 * Resolves the running executable's link under /proc and returns the first of two places, relative
 * to its folder, where the file exists.
 */
#include "platform/program_files.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace velkaro {

std::string programFile(const std::string& name)
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    // An unreadable link gives the same empty answer as a file found nowhere.
    if (error)
        return {};
    const std::filesystem::path folder = program.parent_path();
    for (const std::filesystem::path& candidate : {folder / name, folder / ".." / "libexec" / "velkaro" / name}) {
        if (access(candidate.c_str(), F_OK) == 0)
            return candidate.lexically_normal();
    }
    return {};
}

} // namespace velkaro
