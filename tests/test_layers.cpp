// Folders under src/ use only their own and lower layers, so the file format and the
// window's state can be used without dragging the behaviour or Qt along.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Lowest first. The behaviour folders share a layer and may use each other; tools/
// builds the same window as app/, so it sits above it.
const std::map<std::string, int> Layers = {
    {"platform", 0}, {"model", 1}, {"storage", 2}, {"window", 3},
    {"court", 4}, {"playback", 4}, {"editing", 4}, {"manipulation", 4}, {"dialogs", 4},
    {"app", 5}, {"tools", 6},
};

// "platform/qt/form_view.h" -> "platform/qt", "court/layout.h" -> "court".
std::string folderOf(const std::string& path)
{
    const std::string folder = path.substr(0, path.find('/'));
    return folder == "platform" && path.starts_with("platform/qt/") ? "platform/qt" : folder;
}

bool mayUse(const std::string& from, const std::string& to)
{
    if (from == to)
        return true;
    // The Qt peers know the platform interfaces only, and only the top uses them.
    if (from == "platform/qt")
        return to == "platform";
    if (to == "platform/qt")
        return from == "app" || from == "tools";
    const auto user = Layers.find(from);
    const auto used = Layers.find(to);
    return user != Layers.end() && used != Layers.end() && used->second <= user->second;
}

TEST(Layers, WhoMayUseWhom)
{
    const struct {
        const char* from;
        const char* to;
        bool allowed;
    } cases[] = {
        {"storage", "window", false},  {"window", "storage", true},      {"court", "editing", true},
        {"editing", "court", true},    {"dialogs", "app", false},        {"tools", "app", true},
        {"app", "tools", false},       {"model", "platform", true},      {"platform", "model", false},
        {"platform/qt", "model", false}, {"platform/qt", "platform", true}, {"court", "platform/qt", false},
        {"app", "platform/qt", true},  {"unplaced", "platform", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mayUse(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
}

// The file a line `#include "..."` names; nothing for any other line.
std::optional<std::string> quotedInclude(std::string_view line)
{
    const auto skipBlanks = [&line] {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
    };
    skipBlanks();
    if (!line.starts_with('#'))
        return std::nullopt;
    line.remove_prefix(1);
    skipBlanks();
    if (!line.starts_with("include"))
        return std::nullopt;
    line.remove_prefix(7);
    skipBlanks();
    if (!line.starts_with('"'))
        return std::nullopt;
    const std::size_t close = line.find('"', 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    return std::string(line.substr(1, close - 1));
}

TEST(Layers, EveryIncludeUnderSrcPointsToItsOwnOrALowerFolder)
{
    const std::filesystem::path src = std::filesystem::path(VELKARO_SOURCE_DIR) / "src";
    std::string wrong;
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        const std::string file = entry.path().lexically_relative(src).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line))
            if (const auto included = quotedInclude(line); included && !mayUse(folderOf(file), folderOf(*included)))
                wrong += "\n  " + file + " includes " + *included;
    }
    ASSERT_GT(files, 0) << "no sources under " << src;
    EXPECT_TRUE(wrong.empty()) << "includes of a higher or unplaced folder:" << wrong;
}

} // namespace
