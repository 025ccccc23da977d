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

// Kept lines that lie close together in the file are fetched with one read.
constexpr std::uint64_t joinGap = 4096;
constexpr std::uint64_t maxJoinedRead = 1 << 20;
// The output is gathered this many bytes of lines at a time.
constexpr std::size_t gatherBytes = 8 << 20;

// One pass over the playbook: where the kept lines of every listed play number are.
std::unordered_map<long, PlayLines> indexPlays(const std::string& path, const std::vector<PlayListEntry>& plays)
{
    std::unordered_map<long, PlayLines> byNumber;
    byNumber.reserve(plays.size());
    for (const PlayListEntry& play : plays)
        byNumber.try_emplace(play.number);

    LineReader reader(path);
    std::string line;
    while (reader.readLine(line)) {
        std::optional<std::string_view> text = keyPlayNumber(lineKey(line));
        std::optional<long> number = text ? trimmedKeyNumber(*text) : std::nullopt;
        if (!number)
            continue;
        auto found = byNumber.find(*number);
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

// Writes the kept lines of every play in list order, each with its play's listed name.
// The lines of a stretch of the output are fetched together in file order, so that lines
// far from the rest of their play (steps appended at the end of the file) cost a few
// reads per stretch instead of one each, and the file is never held whole.
class PlayWriter {
public:
    PlayWriter(const std::string& playbook, const std::vector<PlayListEntry>& plays,
               const std::unordered_map<long, PlayLines>& byNumber)
        : source_(playbook), plays_(plays), byNumber_(byNumber)
    {
    }

    void writeAll(LineWriter& work)
    {
        for (std::size_t play = 0; play < plays_.size(); ++play) {
            for (const LineSpan& line : byNumber_.at(plays_[play].number).lines) {
                if (!pieces_.empty() && gatheredSize_ + line.length > gatherBytes)
                    writeGathered(work);
                pieces_.push_back({line, play, gatheredSize_});
                gatheredSize_ += line.length;
            }
        }
        writeGathered(work);
    }

private:
    // A kept line of a play-list entry and its place in the gathered bytes.
    struct Piece {
        LineSpan line;
        std::size_t play;
        std::size_t at;
    };

    void writeGathered(LineWriter& work)
    {
        gather();
        for (const Piece& piece : pieces_) {
            assignWithPlayName(std::string_view(gatheredBytes_).substr(piece.at, piece.line.length),
                               plays_[piece.play].name, named_);
            work.writeLine(named_);
        }
        pieces_.clear();
        gatheredSize_ = 0;
    }

    // Reads the lines of pieces_ in file order, several at a time where they lie close.
    void gather()
    {
        gatheredBytes_.resize(gatheredSize_);
        byOffset_.resize(pieces_.size());
        for (std::size_t i = 0; i < pieces_.size(); ++i)
            byOffset_[i] = &pieces_[i];
        std::sort(byOffset_.begin(), byOffset_.end(),
                  [](const Piece* a, const Piece* b) { return a->line.offset < b->line.offset; });
        for (std::size_t first = 0; first < byOffset_.size();) {
            const std::uint64_t start = byOffset_[first]->line.offset;
            std::uint64_t end = start + byOffset_[first]->line.length;
            std::size_t last = first;
            while (last + 1 < byOffset_.size()) {
                const LineSpan& next = byOffset_[last + 1]->line;  // not before `start`; a play listed twice repeats its lines
                const std::uint64_t nextEnd = std::max(end, next.offset + next.length);
                if (next.offset > end + joinGap || nextEnd - start > maxJoinedRead)
                    break;
                end = nextEnd;
                ++last;
            }
            source_.readAt(start, static_cast<std::size_t>(end - start), block_);
            for (std::size_t i = first; i <= last; ++i) {
                const Piece& piece = *byOffset_[i];
                block_.copy(gatheredBytes_.data() + piece.at, piece.line.length, piece.line.offset - start);
            }
            first = last + 1;
        }
    }

    PositionedReader source_;
    const std::vector<PlayListEntry>& plays_;
    const std::unordered_map<long, PlayLines>& byNumber_;
    std::vector<Piece> pieces_;
    std::vector<const Piece*> byOffset_;
    std::size_t gatheredSize_ = 0;
    std::string gatheredBytes_, block_, named_;
};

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
        const std::unordered_map<long, PlayLines> byNumber = indexPlays(playbook, plays);
        PlayWriter writer(playbook, plays, byNumber);
        LineWriter work(base + ".idb");
        work.writeLine(title);
        writer.writeAll(work);
        work.commit();
    } catch (const std::bad_alloc&) {
        throw FileError(errors::outOfMemory, "Out of memory compacting \"" + playbook + "\"");
    }
    replacePlaybook(base, ".idb");
}

} // namespace velkaro
