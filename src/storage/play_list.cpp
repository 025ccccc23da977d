/*
 * Reads a playbook as a stream of lines and turns each line starting with "-1" into a play number
 * and name. The public readers are thin wrappers around readList, which differ in whether the
 * title counts as a line, who receives the lines and entries, and whether a PlayIndex is filled on
 * the way. Each header is parsed with the number of the header before it, so lines have to be
 * taken in file order. The same pass judges whether the file is a playbook at all.
 */
#include "storage/play_list.h"

#include "storage/play_index.h"
#include "storage/playbook_format.h"

#include <cmath>
#include <limits>
#include <utility>

namespace velkaro {

namespace {

// A play number as the list's item data holds it: rounded to a whole number.
long itemDataNumber(std::string_view text)
{
    const double limit = -static_cast<double>(std::numeric_limits<long>::min());  // 2^63, exact
    double value = std::nearbyint(val(text));
    // Written as a negated range test so that a NaN is refused too. The upper bound is strict
    // because 2^63 itself does not fit a long, and casting it would be undefined.
    if (!(value >= -limit && value < limit))
        throw FileError(errors::overflow, "Play number out of range: " + std::string(text));
    return static_cast<long>(value);
}

// The file's title and whether it is a playbook; each entry goes to `eachEntry`, or into
// the entries when there is none.
PlayListFile readList(const std::string& path, TitleLine titleLine,
                      const std::function<void(std::string_view line, std::uint64_t offset)>& eachLine,
                      const std::function<void(const PlayListEntryView& entry)>& eachEntry, PlayIndex* index)
{
    // Opened outside the try block, so a failure to open leaves as a plain FileError and not as a
    // PlayListReadError.
    LineReader reader(path);
    if (index)
        index->start(reader);
    PlayListFile result;
    std::string_view line;
    long previousNumber = 0;
    bool first = true;
    bool nulBytes = false, otherLines = false, playLines = false;
    try {
        while (reader.nextLine(line)) {
            if (eachLine)
                eachLine(line, reader.lineOffset());
            // Checked before the title is skipped, so a NUL in the first line counts as well.
            nulBytes = nulBytes || reader.lineHasNul();
            if (first) {
                result.title = line;
                first = false;
                if (titleLine == TitleLine::Skip)
                    continue;
            }
            if (index)
                index->take(line, reader.lineOffset());
            // A new playbook holds its title and perhaps the separator line "|" alone. One
            // play line settles it: the lines after it need not be looked at for this.
            if (!playLines) {
                if (line.starts_with("-1") || lineKey(line).find(":0:") != std::string_view::npos)
                    playLines = true;
                else if (!line.empty() && line != "|")
                    otherLines = true;
            }
            if (!line.starts_with("-1"))
                continue;
            const PlayListEntryView entry = playListEntryView(line, previousNumber);
            previousNumber = entry.number;
            if (eachEntry)
                eachEntry(entry);
            else
                result.entries.push_back({entry.number, std::string(entry.name), entry.nameUnterminated});
        }
    } catch (const FileError& e) {
        // A FileError thrown by a callback ends up here too. The index is then left unfinished,
        // and while it is still gathering it gives no ranges.
        throw PlayListReadError(e, result.title);
    }
    if (index)
        index->finish(reader);
    // An empty file, or one with only a title, has neither kind of line and so passes as a
    // playbook.
    result.playbook = !nulBytes && (playLines || !otherLines);
    return result;
}

} // namespace

PlayListReadError::PlayListReadError(const FileError& cause, std::string titleRead)
    : FileError(cause.number, cause.what()), title(std::move(titleRead))
{
}

PlayListEntryView playListEntryView(std::string_view line, long previousNumber)
{
    PlayListEntryView entry;
    entry.number = previousNumber;
    std::size_t separator = line.find('|');
    std::size_t marker = line.find(":0:");
    // Without a ":0:" the marker is npos, the largest value, so this test fails too. In "-1:0:7|"
    // the marker is 2 and the separator 6, which leaves the one character "7".
    if (separator != std::string_view::npos && marker < separator)
        entry.number = itemDataNumber(line.substr(marker + 3, separator - marker - 3));

    std::string_view rest = line;
    // A line with fewer than four separators stops at its last field: "-1:0:7|3|Fast" gives the
    // name "Fast", unterminated.
    for (int field = 0; field < 4; ++field) {
        std::size_t next = rest.find('|');
        if (next != std::string_view::npos)
            rest.remove_prefix(next + 1);
    }
    std::size_t nameEnd = rest.find('|');
    entry.nameUnterminated = nameEnd == std::string_view::npos;
    entry.name = rest.substr(0, nameEnd);
    return entry;
}

PlayListEntry playListEntry(std::string_view line, long previousNumber)
{
    const PlayListEntryView entry = playListEntryView(line, previousNumber);
    return {entry.number, std::string(entry.name), entry.nameUnterminated};
}

PlayListFile readPlayList(const std::string& path, TitleLine titleLine)
{
    return readList(path, titleLine, nullptr, nullptr, nullptr);
}

PlayListFile readPlayList(const std::string& path, TitleLine titleLine,
                          const std::function<void(std::string_view line, std::uint64_t offset)>& eachLine)
{
    return readList(path, titleLine, eachLine, nullptr, nullptr);
}

void streamPlayList(const std::string& path, TitleLine titleLine,
                    const std::function<void(std::string_view line, std::uint64_t offset)>& eachLine,
                    const std::function<void(const PlayListEntryView& entry)>& eachEntry)
{
    readList(path, titleLine, eachLine, eachEntry, nullptr);
}

PlayListFile readPlayList(const std::string& path, PlayIndex& index)
{
    return readList(path, TitleLine::Skip, nullptr, nullptr, &index);
}

} // namespace velkaro
