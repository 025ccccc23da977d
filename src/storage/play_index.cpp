#include "storage/play_index.h"

#include "storage/playbook_edits.h"
#include "storage/playbook_format.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace velkaro {

namespace {

// Far above any coach's playbook; a file with more play numbers is read from the top.
constexpr std::size_t maxIndexedPlays = 1'000'000;
// The longest key of a play's line, "-9223372036854775808:0:-9223372036854775808", fits.
constexpr std::size_t keyProbeSize = 64;

// Whether a line of play `playNumber` starts at `offset`: the byte before it ends a line and
// its key is one of the play's.
bool playLineStartsAt(int descriptor, std::uint64_t offset, long playNumber)
{
    if (offset == 0)
        return false;
    char bytes[keyProbeSize + 1];
    ssize_t got;
    do {
        got = ::pread(descriptor, bytes, sizeof bytes, static_cast<off_t>(offset - 1));
    } while (got < 0 && errno == EINTR);
    if (got < 1 || (bytes[0] != '\n' && bytes[0] != '\r'))
        return false;
    const std::string_view text(bytes + 1, static_cast<std::size_t>(got) - 1);
    const std::size_t keyEnd = text.find_first_of("|\r\n");
    if (keyEnd == std::string_view::npos && text.size() == keyProbeSize)
        return false;  // longer than any key of a play
    return playOfKey(text.substr(0, keyEnd)) == playNumber;
}

} // namespace

std::optional<long> playOfKey(std::string_view key)
{
    const std::size_t marker = key.find(":0:");
    if (marker == std::string_view::npos)
        return std::nullopt;
    return trimmedKeyNumber(key.substr(marker + 3));
}

void PlayIndex::start(const LineReader& reader)
{
    plays_.clear();
    takenLines_ = nullptr;
    trustedUpTo_.reset();
    identity_ = openFileIdentity(reader.descriptor());
    gathering_ = identity_.has_value();
    takenTextEnd_.reset();
    crLfOnly_ = true;
}

void PlayIndex::take(std::string_view line, std::uint64_t offset)
{
    if (!gathering_)
        return;
    // Between the text of one line and the next a CR LF has two bytes; a CR or LF alone, one.
    if (takenTextEnd_ && offset != *takenTextEnd_ + 2)
        crLfOnly_ = false;
    takenTextEnd_ = offset + line.size();
    const std::optional<long> play = playOfKey(lineKey(line));
    if (!play)
        return;
    // A play's lines mostly come together: the entry of the line before is looked up once.
    if (*play != takenPlay_ || !takenLines_) {
        const auto [entry, added] = plays_.try_emplace(*play, Lines{offset, offset});
        if (added && plays_.size() > maxIndexedPlays) {
            gathering_ = false;
            identity_.reset();
            plays_ = {};
            return;
        }
        takenPlay_ = *play;
        takenLines_ = &entry->second;
    }
    takenLines_->last = offset;
}

void PlayIndex::finish(const LineReader& reader)
{
    if (!gathering_ || openFileIdentity(reader.descriptor()) != identity_) {
        identity_.reset();
        plays_ = {};
    }
    if (identity_ && takenTextEnd_ && identity_->size == *takenTextEnd_ + 1)
        crLfOnly_ = false;
    gathering_ = false;
}

void PlayIndex::follow(const FileIdentity& before, const PlaybookEdit& edit, const FileIdentity& after)
{
    if (gathering_ || identity_ != before) {
        identity_.reset();
        plays_ = {};
        return;
    }
    identity_ = after;
    // The edit may have written other line ends back.
    crLfOnly_ = false;
    if (edit.changes.empty())
        return;
    // The bytes before the first change are the same in both versions, so no line of a play
    // appeared above its first one there; below it, lines may have come or gone.
    const std::uint64_t unchanged = std::min(edit.changes.front().offset, trustedUpTo_.value_or(edit.sizeBefore));
    trustedUpTo_ = unchanged;
    std::erase_if(plays_, [unchanged](const auto& play) { return play.second.first > unchanged; });
}

PlayLinesRange PlayIndex::range(const LineReader& reader, long playNumber) const
{
    if (gathering_ || !identity_ || openFileIdentity(reader.descriptor()) != identity_)
        return {};
    const auto found = plays_.find(playNumber);
    PlayLinesRange range;
    if (found == plays_.end()) {
        range.none = !trustedUpTo_;
        return range;
    }
    const Lines& lines = found->second;
    if (!playLineStartsAt(reader.descriptor(), lines.first, playNumber))
        return range;
    range.first = lines.first;
    if (!trustedUpTo_)
        range.last = lines.last;
    return range;
}

bool PlayIndex::endsLinesWithCrLf(const LineReader& reader) const
{
    return !gathering_ && identity_ && crLfOnly_ && openFileIdentity(reader.descriptor()) == identity_;
}

} // namespace velkaro
