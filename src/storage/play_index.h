#pragma once

// Where each play's lines lie in a playbook file, gathered while the play list is read,
// so that loading a step of a play far down a large file starts at the play's first line
// instead of the top. It answers only for the file version it was gathered from (or one
// the program rewrote itself since); for any other version the reader reads from the top.

#include "platform/playbook_rewrite.h"
#include "platform/text_file.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace velkaro {

struct PlaybookEdit;

// The part of the file below the title a reader of one play's lines has to read.
struct PlayLinesRange {
    bool none = false;                  // the file holds no line of the play at all
    std::uint64_t first = 0;            // no line of the play starts before this offset (0: read on from the title)
    std::optional<std::uint64_t> last;  // none starts after this offset; absent: read to the end
};

// The play a line key belongs to: "2:0:7" and "-1:0:7" belong to play 7. Every key a
// reader of the play looks for belongs to it; a few others do too, which costs nothing.
std::optional<long> playOfKey(std::string_view key);

class PlayIndex {
public:
    // Gathering, for the play list's reader: start after opening, take every line below
    // the title with its offset, finish at the end. What was gathered is kept only when
    // the file is the same version at the end as at the start.
    void start(const LineReader& reader);
    void take(std::string_view line, std::uint64_t offset);
    void finish(const LineReader& reader);

    // The program rewrote the indexed version `before` into `after` with `edit`: plays whose
    // first line lies before the first change still start where they did.
    void follow(const FileIdentity& before, const PlaybookEdit& edit, const FileIdentity& after);

    // What to read for play `playNumber` in the file `reader` has open: the whole file when
    // the index does not know this version, or the line at the recorded offset is not one of
    // the play's (then something changed the file in a way its identity does not show).
    PlayLinesRange range(const LineReader& reader, long playNumber) const;
    // Whether every line below the title of the file `reader` has open ends with CR LF (the
    // last one may have no end), as far as the index knows: false for a version it did not read.
    bool endsLinesWithCrLf(const LineReader& reader) const;

private:
    struct Lines {
        std::uint64_t first = 0, last = 0;
    };
    std::optional<FileIdentity> identity_;
    std::unordered_map<long, Lines> plays_;
    // Set after a rewrite: plays starting at or before it are known, with no known end.
    std::optional<std::uint64_t> trustedUpTo_;
    bool gathering_ = false;
    long takenPlay_ = 0;
    Lines* takenLines_ = nullptr;  // the entry of the play of the line taken last
    std::optional<std::uint64_t> takenTextEnd_;  // where the text of the line taken last ends
    bool crLfOnly_ = false;
};

} // namespace velkaro
