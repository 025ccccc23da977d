// The play list reader on any bytes: the buffered line reader gives the lines a plain
// split gives, each at the offset where it starts, and the list has one entry per
// header line after the title.

#include "fuzz_support.h"
#include "platform/text_file.h"
#include "storage/play_list.h"

#include <algorithm>

using namespace velkaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::scratchFolder() + "/plays.sit";
    const std::string_view bytes = fuzz::asText(data, size);
    fuzz::writeFile(path, bytes);
    const std::vector<std::string> lines = testing::splitLines(bytes);

    LineReader reader(path);
    std::string line;
    std::size_t read = 0;
    while (reader.readLine(line)) {
        fuzz::check(read < lines.size() && line == lines[read], "the reader gives another line than the split");
        fuzz::check(bytes.substr(reader.lineOffset(), line.size()) == line, "a line is not where the reader says");
        ++read;
    }
    fuzz::check(read == lines.size(), "the reader gives fewer lines than the split");

    PlayListFile list;
    try {
        list = readPlayList(path);
    } catch (const FileError& error) {
        // A play number beyond the list's numbers is reported, not wrapped around.
        fuzz::check(error.number == errors::overflow, "the play list failed for another reason than a number");
        return 0;
    }
    fuzz::check(list.title == (lines.empty() ? std::string() : lines[0]), "the title is not the first line");
    const auto headers = std::count_if(lines.begin() + (lines.empty() ? 0 : 1), lines.end(),
                                       [](const std::string& l) { return l.starts_with("-1"); });
    fuzz::check(static_cast<std::size_t>(headers) == list.entries.size(), "the list is not one entry per header line");
    for (const PlayListEntry& entry : list.entries)
        fuzz::check(entry.name.find('|') == std::string::npos, "a play name holds a separator");
    return 0;
}
