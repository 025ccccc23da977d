/*
 * Drives a main window in a temporary current folder: start() loads it, typePlayName() edits it,
 * and TearDown fails the test if scripted modal actions or answers remain.
 */
#include "window_fixture.h"

#include "app/startup.h"

#include <filesystem>
#include <fstream>

namespace velkaro::testing {

TempFolder::TempFolder() : previous_(std::filesystem::current_path().string())
{
    std::filesystem::current_path(folder_.path());
}

TempFolder::~TempFolder()
{
    // Leaves the folder before folder_ is destroyed; the error code keeps a failed change from
    // throwing out of a destructor.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

void writeLines(const std::string& path, const std::vector<std::string>& lines)
{
    // Binary mode stops Windows turning the written CR LF into CR CR LF.
    std::ofstream out(path, std::ios::binary);
    for (const auto& line : lines)
        out << line << "\r\n";
}

std::vector<std::string> readLines(const std::string& path)
{
    const std::string bytes = fileBytes(path);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find("\r\n", start);
        // An unterminated tail is kept: "a\r\nb" gives a and b, while "a\r\n" gives just a.
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

void expectScriptUsed(const HeadlessPlatform& platform)
{
    EXPECT_EQ(platform.modalActions.size(), 0u) << "scripted modal windows never shown";
    EXPECT_EQ(platform.answers.size(), 0u) << "scripted message box answers never used";
}

void WindowTest::start()
{
    startUp(w);
}

void WindowTest::typePlayName(const std::string& name)
{
    w.playBox.Caption = name;
    w.playBox.changed();
}

} // namespace velkaro::testing
