#pragma once

// The list of plays of a playbook file: the number and name of every play header line,
// in file order, read as a stream.

#include "platform/text_file.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro {

class PlayIndex;

struct PlayListEntry {
    long number = 0;
    std::string name;
    bool nameUnterminated = false;  // no "|" closed the name: it is the whole rest of the line
};

// The same with the name left in its line, for a reader that needs it only while the line lasts.
struct PlayListEntryView {
    long number = 0;
    std::string_view name;
    bool nameUnterminated = false;
};

struct PlayListFile {
    std::string title;  // the first line; empty for an empty file
    std::vector<PlayListEntry> entries;
    // False for a file that holds NUL bytes, or lines below the title none of which a
    // reader of plays takes (a picture or table renamed): writing into it would spoil it.
    bool playbook = true;
};

// The file opened, but a line from the title on could not be read or taken (a play
// number too large, say). Holds the title when it was read.
struct PlayListReadError : FileError {
    PlayListReadError(const FileError& cause, std::string titleRead);
    std::string title;
};

enum class TitleLine {
    Skip,   // the open: the first line is only the title
    Scan,   // the formation lists: the first line counts like any other
};

// Every line starting with "-1" is a play header. Its number is the numeric value of the
// text between ":0:" and the first "|" when ":0:" comes first, otherwise the number of the
// header before it (0 for the first). Its name follows the fourth "|" and runs to the next
// "|" or the end of the line. Throws FileError when the file cannot be opened, and
// PlayListReadError when a line of it cannot be read or taken.
PlayListFile readPlayList(const std::string& path, TitleLine titleLine = TitleLine::Skip);
// The same, handing every line of the file (the title included) and the byte offset where
// it starts to `eachLine` on the way, so that a command that needs more of the file than
// the list reads it once. The line is valid only during the call.
PlayListFile readPlayList(const std::string& path, TitleLine titleLine,
                          const std::function<void(std::string_view line, std::uint64_t offset)>& eachLine);
// The same as a stream, for a command that needs only part of the list: `eachEntry` gets
// every entry in file order, valid only during the call, and the list keeps none.
void streamPlayList(const std::string& path, TitleLine titleLine,
                    const std::function<void(std::string_view line, std::uint64_t offset)>& eachLine,
                    const std::function<void(const PlayListEntryView& entry)>& eachEntry);
// The list of the play list's open, gathering where each play's lines lie on the way.
PlayListFile readPlayList(const std::string& path, PlayIndex& index);

// The entry a play header line gives; `previousNumber` is used when the line names none.
PlayListEntryView playListEntryView(std::string_view line, long previousNumber);
// The same, its name copied.
PlayListEntry playListEntry(std::string_view line, long previousNumber);

} // namespace velkaro
