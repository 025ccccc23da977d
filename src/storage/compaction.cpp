#include "storage/compaction.h"

#include "platform/file_system.h"
#include "platform/text_file.h"
#include "storage/playbook_format.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <unordered_map>

namespace velkaro {

namespace {

struct LineSpan {
    std::uint64_t offset;
    std::size_t length;  // without the line end
};

struct PlayLines {
    std::vector<LineSpan> lines;
    int headers = 0;
};

// Lines of one play that lie close together in the file are fetched with one read.
constexpr std::uint64_t joinGap = 4096;
constexpr std::uint64_t maxJoinedRead = 1 << 20;

// One pass over the playbook: where the kept lines of every listed play number are.
std::unordered_map<std::string, PlayLines> indexPlays(const std::string& path, const std::vector<PlayListEntry>& plays)
{
    std::unordered_map<std::string, PlayLines> byNumber;
    for (const PlayListEntry& play : plays)
        byNumber.try_emplace(trimmedNumber(play.number));

    LineReader reader(path);
    std::string line;
    while (reader.readLine(line)) {
        std::optional<std::string_view> number = keyPlayNumber(lineKey(line));
        if (!number)
            continue;
        auto found = byNumber.find(std::string(*number));
        if (found == byNumber.end())
            continue;
        PlayLines& play = found->second;
        if (play.headers >= 2)
            continue;  // everything after a second header of the play is dropped
        if (line.starts_with("-1") && ++play.headers == 2)
            continue;
        play.lines.push_back({reader.lineOffset(), line.size()});
    }
    return byNumber;
}

// Puts `line` with `name` in its name field into `out`, whose storage is reused.
void assignWithPlayName(std::string_view line, std::string_view name, std::string& out)
{
    const int nameField = line.starts_with("-1") ? 4 : 3;
    std::size_t start = 0;
    for (int field = 0; field < nameField; ++field) {
        std::size_t separator = line.find('|', start);
        if (separator == std::string_view::npos) {
            out.assign(line);
            return;
        }
        start = separator + 1;
    }
    std::size_t end = std::min(line.find('|', start), line.size());
    out.assign(line.substr(0, start));
    out += name;
    out += line.substr(end);
}

void writePlay(PositionedReader& source, const std::vector<LineSpan>& lines, std::string_view name, LineWriter& work,
               std::string& block, std::string& named)
{
    for (std::size_t first = 0; first < lines.size();) {
        std::uint64_t start = lines[first].offset;
        std::uint64_t end = start + lines[first].length;
        std::size_t last = first;
        while (last + 1 < lines.size()) {
            const LineSpan& next = lines[last + 1];  // later in the file than lines[last]
            if (next.offset - end > joinGap || next.offset + next.length - start > maxJoinedRead)
                break;
            end = next.offset + next.length;
            ++last;
        }
        source.readAt(start, static_cast<std::size_t>(end - start), block);
        for (std::size_t i = first; i <= last; ++i) {
            std::string_view line = std::string_view(block).substr(lines[i].offset - start, lines[i].length);
            assignWithPlayName(line, name, named);
            work.writeLine(named);
        }
        first = last + 1;
    }
}

} // namespace

std::string withPlayName(std::string_view line, std::string_view name)
{
    std::string named;
    assignWithPlayName(line, name, named);
    return named;
}

void compactPlaybook(const std::string& base, const std::string& title, const std::vector<PlayListEntry>& plays)
{
    const std::string playbook = base + ".sit";
    try {
        std::unordered_map<std::string, PlayLines> byNumber = indexPlays(playbook, plays);
        PositionedReader source(playbook);
        LineWriter work(base + ".idb");
        work.writeLine(title);
        std::string block, named;
        for (const PlayListEntry& play : plays)
            writePlay(source, byNumber.at(trimmedNumber(play.number)).lines, play.name, work, block, named);
        work.commit();
    } catch (const std::bad_alloc&) {
        throw FileError(errors::outOfMemory, "Out of memory compacting \"" + playbook + "\"");
    }
    replacePlaybook(base, ".idb");
}

} // namespace velkaro
