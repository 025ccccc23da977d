#include "platform/data_folders.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace velkaro {

namespace {

std::string userDataFolder()
{
    // The base directory rules: a relative XDG_DATA_HOME is ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/')
        return std::string(dataHome) + "/velkaro";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/share/velkaro";
    return {};
}

// bin/../share/velkaro beside the running program, so an installation under any
// prefix (or unpacked anywhere) finds its own files.
std::string installedDataFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return (program.parent_path().parent_path() / "share" / "velkaro").lexically_normal().string();
}

} // namespace

std::vector<std::string> dataFolders()
{
    std::vector<std::string> folders;
    for (std::string folder : {userDataFolder(), installedDataFolder(), std::string("/usr/share/velkaro")}) {
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
    }
    return folders;
}

} // namespace velkaro
