#include "storage/compaction.h"

#include "platform/text_file.h"
#include "storage/playbook_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <utility>

namespace velkaro {

namespace {

// Past this many distinct play numbers the collection would outgrow the memory a command
// may take; a playbook of 200,000 plays stays well below it.
constexpr std::size_t maxCountedNumbers = 500000;

std::optional<long> playNumberOf(std::string_view line)
{
    std::optional<std::string_view> text = keyPlayNumber(lineKey(line));
    return text ? trimmedKeyNumber(*text) : std::nullopt;
}

// Whether the line is one of the play's kept lines, counting its headers: everything from
// a second header of the play on is dropped.
bool keptLine(std::string_view line, std::uint8_t& headers)
{
    if (headers >= 2)
        return false;
    return !(line.starts_with("-1") && ++headers == 2);
}

struct Span {
    std::size_t start, end;
    std::size_t size() const { return end - start; }
};

// Where the name field of `line` lies; nothing when the line is too short to have one.
std::optional<Span> nameField(std::string_view line)
{
    const int field = line.starts_with("-1") ? 4 : 3;
    std::size_t start = 0;
    for (int i = 0; i < field; ++i) {
        std::size_t separator = line.find('|', start);
        if (separator == std::string_view::npos)
            return std::nullopt;
        start = separator + 1;
    }
    return Span{start, std::min(line.find('|', start), line.size())};
}

// `line` with `name` in `field`, and its line end, in the pieces they are written from.
std::array<std::string_view, 4> namedLinePieces(std::string_view line, const std::optional<Span>& field, std::string_view name)
{
    if (!field)
        return {line, {}, {}, "\r\n"};
    return {line.substr(0, field->start), name, line.substr(field->end), "\r\n"};
}

[[noreturn]] void changedWhileRead(const std::string& path)
{
    throw FileError(errors::inputPastEnd, "\"" + path + "\" changed while being compacted");
}

// Bytes for any places of the work file, in any order, written in few large pieces: the
// file is cut into regions, and each region takes its bytes in the order they come, a
// buffer at a time. A region whose bytes came out of order is read back at the end, put
// in order in memory and written again. The regions grow with the square root of the
// file, so that their buffers and the memory putting one in order stay small together:
// fresh memory costs more than a write.
class RegionWriter {
public:
    RegionWriter(LineWriter& file, std::uint64_t fileSize)
        : file_(file),
          regionBytes_(std::max(minRegionBytes, static_cast<std::uint64_t>(std::sqrt(fileSize * double(bufferBytes) / 2)))),
          regions_(fileSize / regionBytes_ + 1)
    {
    }

    void put(std::uint64_t offset, std::string_view bytes)
    {
        while (!bytes.empty()) {
            const std::size_t index = offset / regionBytes_;
            Region& region = regions_[index];
            const auto start = static_cast<std::uint32_t>(offset - index * regionBytes_);
            if (region.buffered.capacity() < bufferBytes)
                region.buffered.reserve(bufferBytes);
            const auto size = static_cast<std::uint32_t>(
                std::min<std::uint64_t>({bytes.size(), regionBytes_ - start, bufferBytes - region.buffered.size()}));
            if (!region.pieces.empty() && region.pieces.back().start + region.pieces.back().size == start)
                region.pieces.back().size += size;
            else
                region.pieces.push_back({start, size});
            region.buffered += bytes.substr(0, size);
            if (region.buffered.size() == bufferBytes)
                writeBuffered(index);
            offset += size;
            bytes.remove_prefix(size);
        }
    }

    // Once every byte was put: writes what is left and puts every region in order.
    void finish()
    {
        std::string cameIn, ordered;
        for (std::size_t index = 0; index < regions_.size(); ++index) {
            Region& region = regions_[index];
            if (region.pieces.size() <= 1) {  // in order: one piece from the region's start
                writeBuffered(index);
                region = {};
                continue;
            }
            if (region.written == 0) {
                cameIn.swap(region.buffered);
            } else {
                writeBuffered(index);
                file_.readAt(index * regionBytes_, region.written, cameIn);
            }
            ordered.resize(cameIn.size());
            std::size_t from = 0;
            for (const Piece& piece : region.pieces) {
                cameIn.copy(ordered.data() + piece.start, piece.size, from);
                from += piece.size;
            }
            file_.writeAt(index * regionBytes_, ordered);
            region = {};
        }
    }

private:
    // The smallest region, and the buffer each region writes at a time.
    static constexpr std::uint64_t minRegionBytes = 256 << 10;
    static constexpr std::size_t bufferBytes = 32 << 10;

    struct Piece {
        std::uint32_t start, size;  // bytes that came one after the other, and where in the region they go
    };
    struct Region {
        std::uint64_t written = 0;  // bytes written to the region, from its start, in the order they came
        std::string buffered;       // the bytes that came after those
        std::vector<Piece> pieces;  // in the order they came
    };

    void writeBuffered(std::size_t index)
    {
        Region& region = regions_[index];
        file_.writeAt(index * regionBytes_ + region.written, region.buffered);
        region.written += region.buffered.size();
        region.buffered.clear();
    }

    LineWriter& file_;
    const std::uint64_t regionBytes_;
    std::vector<Region> regions_;
};

void writePlays(const std::string& playbook, LineWriter& work, const std::string& title,
                const std::vector<PlayListEntry>& plays, CompactionSizes& sizes)
{
    constexpr std::uint32_t noEntry = CompactionSizes::unlisted;
    // Entry i's lines go to [next[i], ends[i]) of the new file, in file order.
    std::vector<std::uint64_t> next(plays.size()), ends(plays.size());
    std::vector<std::uint32_t> entryBefore(plays.size(), noEntry);  // of the same number: a play listed twice gets its lines twice
    std::uint64_t offset = title.size() + 2;
    for (std::uint32_t i = 0; i < plays.size(); ++i) {
        CompactionSizes::KeptLines* kept = sizes.find(plays[i].number);
        next[i] = offset;
        if (kept) {
            offset += kept->bytes + kept->namedLines * plays[i].name.size();
            entryBefore[i] = std::exchange(kept->lastEntry, i);
        }
        ends[i] = offset;
    }

    RegionWriter out(work, offset);
    out.put(0, title + "\r\n");
    LineReader reader(playbook);
    std::string_view line;
    long lastNumber = 0;
    CompactionSizes::KeptLines* last = nullptr;
    while (reader.nextLine(line)) {
        const std::optional<long> number = playNumberOf(line);
        if (!number)
            continue;
        if (!last || *number != lastNumber) {
            CompactionSizes::KeptLines* found = sizes.find(*number);
            if (!found)
                continue;
            lastNumber = *number;
            last = found;
        }
        if (last->lastEntry == noEntry || !keptLine(line, last->headersWritten))
            continue;
        const std::optional<Span> field = nameField(line);
        const std::size_t unnamedSize = line.size() + 2 - (field ? field->size() : 0);
        for (std::uint32_t entry = last->lastEntry; entry != noEntry; entry = entryBefore[entry]) {
            if (unnamedSize + (field ? plays[entry].name.size() : 0) > ends[entry] - next[entry])
                changedWhileRead(playbook);
            for (std::string_view piece : namedLinePieces(line, field, plays[entry].name)) {
                out.put(next[entry], piece);
                next[entry] += piece.size();
            }
        }
    }
    if (next != ends)
        changedWhileRead(playbook);
    out.finish();
}

} // namespace

CompactionSizes::CompactionSizes(const std::vector<PlayListEntry>& plays) : listedOnly_(true)
{
    for (const PlayListEntry& play : plays)
        if (!slotFor(play.number).collected)
            insert(play.number);
}

CompactionSizes::KeptLines& CompactionSizes::slotFor(long number)
{
    if (slots_.empty())
        slots_.resize(minSlots);
    const std::size_t mask = slots_.size() - 1;
    // Fibonacci hashing spreads numbers that differ in their low digits only.
    std::size_t slot = (static_cast<std::uint64_t>(number) * 0x9E3779B97F4A7C15u) >> (64 - std::countr_zero(slots_.size()));
    while (slots_[slot].collected && slots_[slot].number != number)
        slot = (slot + 1) & mask;
    return slots_[slot];
}

CompactionSizes::KeptLines& CompactionSizes::insert(long number)
{
    // At most four fifths full, so that a search ends soon.
    if ((collected_ + 1) * 5 > slots_.size() * 4) {
        std::vector<KeptLines> old(slots_.size() * 2);
        old.swap(slots_);
        for (const KeptLines& kept : old)
            if (kept.collected)
                slotFor(kept.number) = kept;
    }
    KeptLines& slot = slotFor(number);
    slot.number = number;
    slot.collected = true;
    ++collected_;
    return slot;
}

void CompactionSizes::add(std::string_view line)
{
    const std::optional<long> number = playNumberOf(line);
    if (!number || !complete_)
        return;
    if (!last_ || *number != lastNumber_) {
        KeptLines* found = &slotFor(*number);
        if (!found->collected) {
            if (listedOnly_)
                return;
            if (collected_ == maxCountedNumbers) {
                complete_ = false;
                slots_ = {};
                last_ = nullptr;
                return;
            }
            found = &insert(*number);
        }
        lastNumber_ = *number;
        last_ = found;
    }
    if (!keptLine(line, last_->headers))
        return;
    const std::optional<Span> field = nameField(line);
    last_->bytes += line.size() + 2 - (field ? field->size() : 0);
    last_->namedLines += field ? 1 : 0;
}

CompactionSizes::KeptLines* CompactionSizes::find(long number)
{
    if (slots_.empty())
        return nullptr;
    KeptLines& slot = slotFor(number);
    return slot.collected ? &slot : nullptr;
}

std::string withPlayName(std::string_view line, std::string_view name)
{
    const std::array<std::string_view, 4> pieces = namedLinePieces(line, nameField(line), name);
    std::string named(pieces[0]);
    named += pieces[1];
    named += pieces[2];  // and not the line end
    return named;
}

FileIdentity compactPlaybook(PlaybookRewrite& rewrite, const std::string& title, const std::vector<PlayListEntry>& plays,
                             CompactionSizes* sizes)
{
    const std::string& playbook = rewrite.playbookPath();
    try {
        if (sizes && sizes->complete()) {
            writePlays(playbook, rewrite.work(), title, plays, *sizes);
        } else {
            CompactionSizes listed(plays);
            LineReader reader(playbook);
            std::string_view line;
            while (reader.nextLine(line))
                listed.add(line);
            writePlays(playbook, rewrite.work(), title, plays, listed);
        }
    } catch (const std::bad_alloc&) {
        throw FileError(errors::outOfMemory, "Out of memory compacting \"" + playbook + "\"");
    }
    return rewrite.commit();
}

FileIdentity compactPlaybook(const std::string& base, const std::string& title, const std::vector<PlayListEntry>& plays)
{
    PlaybookRewrite rewrite(base, ".idb");
    return compactPlaybook(rewrite, title, plays);
}

} // namespace velkaro
