#include "storage/compaction.h"

#include "platform/text_file.h"
#include "storage/playbook_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include <emmintrin.h>

namespace velkaro {

namespace {

// Past this many distinct play numbers the collection would outgrow the memory a command
// may take; a playbook of 200,000 plays stays well below it.
constexpr std::size_t maxCountedNumbers = 500000;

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

// The "|" of a line from left to right. Those among its first 64 bytes, which hold the
// key and the name field of every line a program writes, are found in one pass of SSE2:
// the compaction looks at these fields in every line, twice.
class Separators {
public:
    explicit Separators(std::string_view line) : line_(line), found_(inFirst64(line)) {}

    // The position of the next "|"; npos when there is none.
    std::size_t next()
    {
        if (found_ != 0) {
            last_ = static_cast<std::size_t>(std::countr_zero(found_));
            found_ &= found_ - 1;
        } else if (last_ != std::string_view::npos) {
            last_ = line_.find('|', std::max<std::size_t>(last_ + 1, 64));
        }
        return last_;
    }

private:
    static std::uint64_t inFirst64(std::string_view line)
    {
        char padded[64] = {};
        const char* bytes = line.data();
        if (line.size() < sizeof padded) {
            std::memcpy(padded, line.data(), line.size());
            bytes = padded;
        }
        const __m128i bar = _mm_set1_epi8('|');
        std::uint64_t found = 0;
        for (int i = 0; i < 4; ++i) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes) + i);
            found |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, bar)))} << (16 * i);
        }
        return found;
    }

    std::string_view line_;
    std::uint64_t found_;
    std::size_t last_ = 0;  // the separator last found; npos once there are no more
};

// What the compaction reads of a line: the play number its key ends with (empty when it
// names none) and where its name field lies, field 4 of a header ("-1" at the start) and
// field 3 of any other line (nothing when the line is too short to have one).
struct LineFields {
    std::string_view numberText;
    std::optional<Span> name;
};

LineFields lineFields(std::string_view line)
{
    LineFields fields;
    Separators separators(line);
    const std::size_t keyEnd = separators.next();
    fields.numberText = keyPlayNumber(line.substr(0, keyEnd)).value_or(std::string_view());
    std::size_t separator = keyEnd;
    for (int field = line.starts_with("-1") ? 4 : 3; field > 1 && separator != std::string_view::npos; --field)
        separator = separators.next();
    if (separator != std::string_view::npos)
        fields.name = Span{separator + 1, std::min(separators.next(), line.size())};
    return fields;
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
// buffer at a time. A region whose bytes came out of order is read back at the end and
// written again in order. The regions grow with the square root of the file, so that
// their buffers and the memory putting one in order stay small together: fresh memory
// costs more than a write.
class RegionWriter {
public:
    RegionWriter(LineWriter& file, std::uint64_t fileSize)
        : file_(file),
          regionShift_(std::bit_width(std::max(minRegionBytes, static_cast<std::uint64_t>(
                                                                   std::sqrt(fileSize * double(bufferBytes) / 2))) - 1)),
          regions_((fileSize >> regionShift_) + 1),
          buffers_(regions_.size() * bufferBytes)
    {
    }

    void put(std::uint64_t offset, std::string_view bytes)
    {
        while (!bytes.empty()) {
            const std::size_t index = offset >> regionShift_;
            const auto start = static_cast<std::uint32_t>(offset - (std::uint64_t{index} << regionShift_));
            const auto size = static_cast<std::uint32_t>(
                std::min<std::uint64_t>({bytes.size(), regionBytes() - start, bufferBytes - regions_[index].buffered}));
            std::memcpy(take(index, start, size), bytes.data(), size);
            writeIfFull(index);
            offset += size;
            bytes.remove_prefix(size);
        }
    }

    // The pieces of one line, one after the other from `offset`: at once when the line
    // fits in its region's buffer, as nearly every one does.
    void put(std::uint64_t offset, const std::array<std::string_view, 4>& pieces)
    {
        const std::size_t size = pieces[0].size() + pieces[1].size() + pieces[2].size() + pieces[3].size();
        const std::size_t index = offset >> regionShift_;
        const auto start = static_cast<std::uint32_t>(offset - (std::uint64_t{index} << regionShift_));
        if (size > regionBytes() - start || size > bufferBytes - regions_[index].buffered) {
            for (std::string_view piece : pieces) {
                put(offset, piece);
                offset += piece.size();
            }
            return;
        }
        char* to = take(index, start, static_cast<std::uint32_t>(size));
        for (std::string_view piece : pieces)
            to = std::copy(piece.begin(), piece.end(), to);  // a piece may be empty, without bytes
        writeIfFull(index);
    }

    // Once every byte was put: writes what is left and puts every region in order.
    void finish()
    {
        std::string cameIn;
        std::vector<std::pair<Piece, std::uint32_t>> sorted;  // and where in cameIn each piece lies
        std::vector<std::string_view> ordered;
        for (std::size_t index = 0; index < regions_.size(); ++index) {
            Region& region = regions_[index];
            const std::uint64_t regionStart = std::uint64_t{index} << regionShift_;
            if (region.pieces.size() > 1) {
                std::string_view came(buffer(index), region.buffered);
                if (region.written > 0) {
                    writeBuffered(index);
                    file_.readAt(regionStart, region.written, cameIn);
                    came = cameIn;
                }
                sorted.clear();
                std::uint32_t from = 0;
                for (const Piece& piece : region.pieces) {
                    sorted.push_back({piece, from});
                    from += piece.size;
                }
                std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first.start < b.first.start; });
                ordered.clear();
                for (const auto& [piece, at] : sorted)
                    ordered.push_back(came.substr(at, piece.size));
                file_.writeAt(regionStart, ordered);
                region.written = came.size();
            } else {  // in order: one piece from the region's start
                writeBuffered(index);
            }
            file_.startWriteback(regionStart, region.written);
            region = {};
        }
    }

private:
    // The smallest region, and the buffer each region writes at a time.
    static constexpr std::uint64_t minRegionBytes = 256 << 10;
    static constexpr std::uint32_t bufferBytes = 32 << 10;

    struct Piece {
        std::uint32_t start, size;  // bytes that came one after the other, and where in the region they go
    };
    struct Region {
        std::uint64_t written = 0;   // bytes written to the region, from its start, in the order they came
        std::uint32_t buffered = 0;  // the bytes in its buffer, which came after those
        std::vector<Piece> pieces;   // in the order they came
    };

    std::uint64_t regionBytes() const { return std::uint64_t{1} << regionShift_; }
    char* buffer(std::size_t index) { return buffers_.data() + index * bufferBytes; }

    // Where in its buffer `size` bytes bound for `start` of region `index` go; they fit.
    char* take(std::size_t index, std::uint32_t start, std::uint32_t size)
    {
        Region& region = regions_[index];
        if (!region.pieces.empty() && region.pieces.back().start + region.pieces.back().size == start)
            region.pieces.back().size += size;
        else
            region.pieces.push_back({start, size});
        char* to = buffer(index) + region.buffered;
        region.buffered += size;
        return to;
    }

    void writeIfFull(std::size_t index)
    {
        if (regions_[index].buffered == bufferBytes)
            writeBuffered(index);
    }

    void writeBuffered(std::size_t index)
    {
        Region& region = regions_[index];
        file_.writeAt((std::uint64_t{index} << regionShift_) + region.written, {buffer(index), region.buffered});
        region.written += region.buffered;
        region.buffered = 0;
    }

    LineWriter& file_;
    const int regionShift_;  // a region holds 2^regionShift_ bytes
    std::vector<Region> regions_;
    std::vector<char, LargeAllocator<char>> buffers_;  // one after the other
};

// The kept lines of the play whose number a line's key ends with, looked up only when the
// number differs from the line's before.
class PlayLookup {
public:
    explicit PlayLookup(CompactionSizes& sizes) : sizes_(sizes) {}

    CompactionSizes::KeptLines* find(std::string_view numberText)
    {
        if (last_ && numberText == lastNumberText_)
            return last_;
        const std::optional<long> number = trimmedKeyNumber(numberText);
        CompactionSizes::KeptLines* found = number ? sizes_.find(*number) : nullptr;
        if (found) {
            last_ = found;
            lastNumberText_ = numberText;
        }
        return found;
    }

private:
    CompactionSizes& sizes_;
    std::string lastNumberText_;
    CompactionSizes::KeptLines* last_ = nullptr;
};

void writePlays(const std::string& playbook, LineWriter& work, const std::string& title,
                const std::vector<PlayListEntry>& plays, CompactionSizes& sizes)
{
    constexpr std::uint32_t noEntry = CompactionSizes::unlisted;
    // Where each entry's lines go, all a line needs in one place: a shuffled list sends
    // nearly every play's lines to another part of memory.
    struct Place {
        std::uint64_t next, end;  // the entry's lines go to [next, end) of the new file, in file order
        std::string_view name;
        std::uint32_t entryBefore = noEntry;  // of the same number: a play listed twice gets its lines twice
    };
    std::vector<Place, LargeAllocator<Place>> places(plays.size());
    std::uint64_t offset = title.size() + 2;
    for (std::uint32_t i = 0; i < plays.size(); ++i) {
        Place& place = places[i];
        place.next = offset;
        place.name = plays[i].name;
        if (CompactionSizes::KeptLines* kept = sizes.find(plays[i].number)) {
            offset += kept->bytes + kept->namedLines * place.name.size();
            place.entryBefore = std::exchange(kept->lastEntry, i);
        }
        place.end = offset;
    }

    RegionWriter out(work, offset);
    out.put(0, title + "\r\n");
    LineReader reader(playbook);
    PlayLookup lookup(sizes);
    std::string_view line;
    while (reader.nextLine(line)) {
        const LineFields fields = lineFields(line);
        CompactionSizes::KeptLines* kept = lookup.find(fields.numberText);
        if (!kept || kept->lastEntry == noEntry || !keptLine(line, kept->headersWritten))
            continue;
        const std::size_t unnamedSize = line.size() + 2 - (fields.name ? fields.name->size() : 0);
        for (std::uint32_t entry = kept->lastEntry; entry != noEntry; entry = places[entry].entryBefore) {
            Place& place = places[entry];
            const std::size_t size = unnamedSize + (fields.name ? place.name.size() : 0);
            if (size > place.end - place.next)
                changedWhileRead(playbook);
            out.put(place.next, namedLinePieces(line, fields.name, place.name));
            place.next += size;
        }
    }
    if (!std::all_of(places.begin(), places.end(), [](const Place& place) { return place.next == place.end; }))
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
        decltype(slots_) old(slots_.size() * 2);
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
    if (!complete_)
        return;
    const LineFields fields = lineFields(line);
    if (!last_ || fields.numberText != lastNumberText_) {
        const std::optional<long> number = trimmedKeyNumber(fields.numberText);
        if (!number)
            return;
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
        lastNumberText_ = fields.numberText;
        last_ = found;
    }
    if (!keptLine(line, last_->headers))
        return;
    last_->bytes += line.size() + 2 - (fields.name ? fields.name->size() : 0);
    last_->namedLines += fields.name ? 1 : 0;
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
    const std::array<std::string_view, 4> pieces = namedLinePieces(line, lineFields(line).name, name);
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
