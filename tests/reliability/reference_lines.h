#pragma once

// Lines of a file split the plain way, to check the program's buffered reader against:
// CR LF, LF and CR each end a line; the last line may have no end.

#include <string>
#include <string_view>
#include <vector>

namespace velkaro::testing {

inline std::vector<std::string> splitLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        lines.push_back(std::move(line));
        line.clear();
    }
    if (!line.empty())
        lines.push_back(std::move(line));
    return lines;
}

// The lines, each followed by CR LF, as every rewrite writes them.
inline std::string joinLines(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

} // namespace velkaro::testing
