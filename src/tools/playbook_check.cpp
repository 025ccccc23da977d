#include "tools/playbook_check.h"

#include "platform/large_buffer.h"
#include "platform/text_file.h"
#include "storage/play_list.h"
#include "storage/playbook_format.h"
#include "tools/utf8.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include <immintrin.h>
#include <sys/stat.h>

namespace velkaro {

namespace {

constexpr long StepLineFields = 69;
constexpr long HeaderSeparatorsBeforeSettings = 5;
constexpr size_t ExcerptLength = 40;
// Room made at the start: a play of a header and a few steps takes more bytes of the file
// than this, a play's name mostly fewer.
constexpr std::size_t FileBytesPerPlay = 1024;
constexpr std::size_t NameBytesPerPlay = 16;
constexpr std::size_t MaxReservedPlays = 1 << 20;

// What the check keeps of a play number, small, as a playbook has many. Step lines mostly
// come in order, or a few places off: only those further ahead of the run from 0 are kept
// one by one, apart.
struct PlayState {
    long number = 0;
    long headerLine = 0;            // the first header with the key its loads look for; 0 for none
    std::uint64_t stepsAhead = 0;   // bit i: step line stepsInOrder + 1 + i was read
    std::size_t nameStart = 0;      // that header's name, in the check's name text
    std::uint32_t nameSize = 0;
    std::uint32_t stepCount = 1;    // the steps that header counts, as the step list takes them
    std::uint32_t stepsInOrder = 0; // step lines 0 .. stepsInOrder - 1 were read
    bool listed = false;            // a header line gave the play list this number
};

template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

// The plays by number: one after the other in the order they came, under a hash index of
// their places.
class PlayTable {
public:
    PlayTable() : index_(MinimumIndexSize) {}

    // Makes room for `count` plays at once, sparing the copies of a growing table; the
    // memory is taken only as it is written.
    void reserve(std::size_t count) { plays_.reserve(count); }

    // The play `number`, added when new. Valid until the next play is added.
    PlayState& at(long number)
    {
        // A play's lines mostly follow each other.
        if (last_ < plays_.size() && plays_[last_].number == number)
            return plays_[last_];
        return lookUp(number);
    }

    // Starts bringing the index slot of `number` into the cache for an at() a little later:
    // reading the file pushes the index out, and the wait for memory is long. Inlined, or
    // g++ takes a call that only prefetches for one without effect and drops it.
    [[gnu::always_inline]] void expect(long number) const
    {
        if (last_ >= plays_.size() || plays_[last_].number != number)
            __builtin_prefetch(&index_[homeSlot(number)]);
    }

    const PlayState* find(long number) const
    {
        const std::uint32_t place = index_[slotOf(number)].place;
        return place == 0 ? nullptr : &plays_[place - 1];
    }

    auto begin() const { return plays_.begin(); }
    auto end() const { return plays_.end(); }

private:
    static constexpr std::size_t MinimumIndexSize = 1024;

    [[gnu::noinline]] PlayState& lookUp(long number)
    {
        std::size_t slot = slotOf(number);
        if (index_[slot].place == 0) {
            if (2 * (plays_.size() + 1) > index_.size()) {
                grow();
                slot = slotOf(number);
            }
            plays_.push_back({.number = number});
            index_[slot] = {static_cast<std::uint32_t>(plays_.size()), static_cast<std::uint32_t>(number)};
        }
        last_ = index_[slot].place - 1;
        return plays_[last_];
    }

    // Where the search for `number` starts: Fibonacci hashing spreads the runs of numbers
    // playbooks are full of.
    std::size_t homeSlot(long number) const
    {
        return (static_cast<std::uint64_t>(number) * 0x9E3779B97F4A7C15u) >> (64 - std::countr_zero(index_.size()));
    }

    // The index slot of `number`, or the free one where it would go.
    std::size_t slotOf(long number) const
    {
        const std::size_t mask = index_.size() - 1;
        std::size_t slot = homeSlot(number);
        while (index_[slot].place != 0 &&
               (index_[slot].numberBits != static_cast<std::uint32_t>(number) || plays_[index_[slot].place - 1].number != number))
            slot = (slot + 1) & mask;
        return slot;
    }

    void grow()
    {
        index_.assign(2 * index_.size(), {});
        for (std::size_t place = 0; place < plays_.size(); ++place)
            index_[slotOf(plays_[place].number)] = {static_cast<std::uint32_t>(place + 1),
                                                    static_cast<std::uint32_t>(plays_[place].number)};
    }

    struct Slot {
        std::uint32_t place = 0;       // in plays_, from 1; 0 for a free slot
        std::uint32_t numberBits = 0;  // the low bits of the play's number: most other plays differ in them
    };

    LargeVector<PlayState> plays_;
    LargeVector<Slot> index_;
    std::size_t last_ = 0;              // place of the play last asked for
};

// A step key as the step save writes it: "3:0:17".
struct PlainStepKey {
    std::uint32_t step;
    long play;
};

// A step line read further ahead of its play's run from step 0 than the play keeps.
struct OtherStep {
    long play;
    std::uint32_t index;
    auto operator<=>(const OtherStep&) const = default;
};

// A step line of a play no header had listed yet when it was read: a header further
// down decides what it is. Small, as files that grew by appending hold many.
struct LaterStep {
    long line;
    long play;
    long fields;
};

// Any other line of a play number no header had listed yet when it was read.
struct LaterLine {
    long line;
    std::string play;
    bool isStep;
    long fields;
    std::string keyExcerpt, lineExcerpt;
    bool empty;
};

bool isDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A step index as the step save writes it: "0", "12"; never "012" or "-1".
std::optional<std::uint32_t> stepIndexOf(std::string_view text)
{
    if (!isDigits(text) || (text.size() > 1 && text[0] == '0') || text.size() > 9)
        return std::nullopt;
    std::uint32_t index = 0;
    std::from_chars(text.data(), text.data() + text.size(), index);
    return index;
}

// A play number as a key ends with it: "7", "-3"; never "07" or "-0".
bool isPlayNumberText(std::string_view text)
{
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    return isDigits(digits) && (digits.size() == 1 || digits[0] != '0') && text != "-0";
}

// The key of a step line when it is written the way the step save writes it, "3:0:17|":
// step index and play number read in one go. Any other line is left to the general
// reading, which reads the same from these.
std::optional<PlainStepKey> plainStepKey(std::string_view line)
{
    auto isDigit = [&](std::size_t at) { return at < line.size() && line[at] >= '0' && line[at] <= '9'; };
    std::size_t at = 0;
    std::uint32_t step = 0;
    for (; isDigit(at) && at < 10; ++at)
        step = 10 * step + (line[at] - '0');
    if (at == 0 || at > 9 || (at > 1 && line[0] == '0') || line.substr(at, 3) != ":0:")
        return std::nullopt;
    at += 3;
    const bool negative = at < line.size() && line[at] == '-';
    const std::size_t digits = negative ? at + 1 : at;
    long play = 0;
    for (at = digits; isDigit(at) && at - digits < 19; ++at)
        play = 10 * play + (line[at] - '0');
    // At most 18 digits, which a long holds; no "07", "-0", "-07".
    if (at == digits || at - digits > 18 || at == line.size() || line[at] != '|' ||
        (line[digits] == '0' && (at - digits > 1 || negative)))
        return std::nullopt;
    return PlainStepKey{step, negative ? -play : play};
}

// Every line of the file is counted, which is much of a check's work: in SSE2, which every
// x86-64 has, 64 and then 16 bytes at a time.
long separatorCountSse2(std::string_view line)
{
    const __m128i bar = _mm_set1_epi8('|');
    const __m128i zero = _mm_setzero_si128();
    auto bars = [&](std::size_t at) {  // -1 in each byte that is a "|", else 0
        return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + at)), bar);
    };
    auto total = [&](__m128i negatedCounts) { return _mm_sad_epu8(_mm_sub_epi8(zero, negatedCounts), zero); };
    if (line.size() < 16) {
        long count = 0;
        for (char c : line)
            count += c == '|';
        return count;
    }
    __m128i sums = zero;  // two 64-bit counts
    std::size_t i = 0;
    for (; i + 64 <= line.size(); i += 64)
        sums = _mm_add_epi64(sums, total(_mm_add_epi8(_mm_add_epi8(bars(i), bars(i + 16)),
                                                      _mm_add_epi8(bars(i + 32), bars(i + 48)))));
    for (; i + 16 <= line.size(); i += 16)
        sums = _mm_add_epi64(sums, total(bars(i)));
    if (i < line.size()) {
        // The last 16 bytes, less those counted already: one step instead of a byte loop.
        alignas(16) static constexpr char uncounted[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                          -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
        const std::size_t counted = i - (line.size() - 16);
        const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(uncounted + 16 - counted));
        sums = _mm_add_epi64(sums, total(_mm_and_si128(bars(line.size() - 16), keep)));
    }
    return _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
}

// Bit i set where byte i of the 32 at `at` is a "|".
[[gnu::target("avx2")]] std::uint32_t separatorBits(const char* at)
{
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('|'))));
}

// The same 32 bytes at a time, where the processor has AVX2.
[[gnu::target("avx2,popcnt")]] long separatorCountAvx2(std::string_view line)
{
    if (line.size() < 32)
        return separatorCountSse2(line);
    long count = 0;
    std::size_t i = 0;
    for (; i + 32 <= line.size(); i += 32)
        count += std::popcount(separatorBits(line.data() + i));
    if (i < line.size())  // the last 32 bytes, less those counted already
        count += std::popcount(separatorBits(line.data() + line.size() - 32) >> (32 - (line.size() - i)));
    return count;
}

long separatorCount(std::string_view line)
{
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    return avx2 ? separatorCountAvx2(line) : separatorCountSse2(line);
}

// Fields of a line: each ends with "|"; text after the last one counts as one more.
long fieldCount(std::string_view line)
{
    return separatorCount(line) + (!line.empty() && line.back() != '|' ? 1 : 0);
}

std::string excerpt(std::string_view line)
{
    if (line.size() <= ExcerptLength)
        return "\"" + utf8(line) + "\"";
    return "\"" + utf8(line.substr(0, ExcerptLength)) + "...\"";
}

std::string playName(std::string_view name)
{
    return "\"" + utf8(name) + "\"";
}

// Step numbers from 1, runs written as ranges: "4, 6-9".
std::string stepNumbers(const std::vector<std::pair<long, long>>& runs)
{
    std::string text;
    for (const auto& [first, last] : runs) {
        if (!text.empty())
            text += ", ";
        text += std::to_string(first + 1);
        if (last > first)
            text += "-" + std::to_string(last + 1);
    }
    return text;
}

class Check {
public:
    explicit Check(const std::function<void(const Finding&)>& report) : report_(report) {}

    void read(const std::string& path)
    {
        LineReader reader(path);
        reserveFor(reader);
        std::string_view line;
        long lineNumber = 0;
        while (reader.nextLine(line)) {
            if (++lineNumber == 1 || line == "|")
                continue;
            if (line.starts_with("-1"))
                header(line, lineNumber);
            else if (const std::optional<PlainStepKey> key = plainStepKey(line))
                stepLine(line, lineNumber, key->play, key->step);
            else
                otherLine(line, lineNumber);
        }
    }

    // What only the whole file tells: lines above their play's header, and steps missing
    // below a header's step count. In line order.
    void finish()
    {
        std::vector<Finding> findings;
        for (const LaterStep& later : laterSteps_) {
            const PlayState* play = plays_.find(later.play);
            if (!play || !play->listed)
                findings.push_back({later.line, "step line of play " + trimmedNumber(later.play) + ", which has no play header"});
            else if (later.fields != StepLineFields)
                findings.push_back(cutStepLine(later.line, later.fields));
        }
        for (const LaterLine& later : later_) {
            const std::optional<long> number = trimmedKeyNumber(later.play);
            const PlayState* play = number ? plays_.find(*number) : nullptr;
            if (play && play->listed)
                lineOfListedPlay(later, &findings);
            else
                lineOfNoPlay(later, &findings);
        }
        findMissingSteps(findings);
        std::stable_sort(findings.begin(), findings.end(),
                         [](const Finding& a, const Finding& b) { return a.line < b.line; });
        for (const Finding& finding : findings)
            say(finding);
    }

    long count() const { return count_; }

private:
    // Room for the plays and names a playbook of this size mostly holds, at a few kilobytes a
    // play; a playbook of smaller plays gets more as it goes.
    void reserveFor(const LineReader& reader)
    {
        struct stat file;
        if (::fstat(reader.descriptor(), &file) != 0)
            return;
        const std::size_t plays = std::min<std::size_t>(file.st_size / FileBytesPerPlay, MaxReservedPlays);
        plays_.reserve(plays);
        nameText_.reserve(plays * NameBytesPerPlay);
    }

    void say(const Finding& finding)
    {
        ++count_;
        report_(finding);
    }

    void addStep(PlayState& play, std::uint32_t index)
    {
        if (index == play.stepsInOrder) {
            // The steps read ahead that now follow the run join it.
            const int joined = std::countr_one(play.stepsAhead);
            play.stepsInOrder += 1 + joined;
            play.stepsAhead = joined >= 63 ? 0 : play.stepsAhead >> (joined + 1);
        } else if (index > play.stepsInOrder) {
            const std::uint32_t ahead = index - play.stepsInOrder - 1;
            if (ahead < 64)
                play.stepsAhead |= std::uint64_t{1} << ahead;
            else if (play.headerLine == 0 || (play.stepsInOrder < play.stepCount && index < play.stepCount))
                // Only these can tell which steps are missing: steps in order up to the
                // count leave none, whatever else comes.
                otherSteps_.push_back({play.number, index});
        }
    }

    // A play header line: the play list's reading of it, second headers, cut headers.
    void header(std::string_view line, long lineNumber)
    {
        PlayListEntryView entry;
        try {
            entry = playListEntryView(line, previousNumber_);
        } catch (const FileError& e) {
            say({lineNumber, std::string(e.what()) + ": the playbook cannot be opened"});
            return;
        }
        previousNumber_ = entry.number;
        plays_.expect(entry.number);

        // What the line itself tells first, while the play is looked up.
        const long separators = separatorCount(line);
        if (separators < HeaderSeparatorsBeforeSettings)
            say({lineNumber, "play header with " + std::to_string(separators) +
                                 " separators, fewer than 5: the play list takes the rest of the "
                                 "line as the name, " + playName(entry.name)});
        const std::string_view key = lineKey(line);
        // The key the play's loads look for, headerKey(entry.number), without making it.
        const bool loadable = key.starts_with("-1:0:") && trimmedKeyNumber(key.substr(5)) == entry.number;
        // The step count as the header's settings read it: field 1, when its "|" is there.
        FieldCursor fields(line);
        std::optional<std::string_view> stepCount;
        if (loadable && fields.next())
            stepCount = fields.next();

        PlayState& play = plays_.at(entry.number);
        play.listed = true;
        // The step lines of the play just before its header are settled, but cut ones.
        while (!laterSteps_.empty() && laterSteps_.back().play == entry.number &&
               laterSteps_.back().fields == StepLineFields)
            laterSteps_.pop_back();
        if (!loadable) {
            say({lineNumber, "play header " + excerpt(key) + " is listed as play " + std::to_string(entry.number) +
                                 ", whose loads look for the header key " + headerKey(entry.number)});
            return;
        }
        if (play.headerLine != 0) {
            say({lineNumber, "second header " + utf8(key) + " (the first is on line " + std::to_string(play.headerLine) +
                                 "): the step save replaces only the first, and the compaction "
                                 "drops this one with every later line of the play"});
            return;
        }
        play.headerLine = lineNumber;
        // The step list always holds step 1; a header without a count leaves it at 1.
        const double counted = stepCount ? std::floor(val(*stepCount)) : 1;
        play.stepCount = static_cast<std::uint32_t>(std::clamp(counted, 1.0, 1e9));
        play.nameStart = nameText_.size();
        play.nameSize = static_cast<std::uint32_t>(entry.name.size());
        nameText_ += entry.name;
    }

    // A step line of a play number: cut step lines; those of a play not listed yet wait.
    void stepLine(std::string_view line, long lineNumber, long number, std::uint32_t index)
    {
        plays_.expect(number);
        const long fields = fieldCount(line);
        PlayState& play = plays_.at(number);
        addStep(play, index);
        if (!play.listed)
            laterSteps_.push_back({lineNumber, number, fields});
        else if (fields != StepLineFields)
            say(cutStepLine(lineNumber, fields));
    }

    // Every other line: stray lines, step lines of no play, cut step lines.
    void otherLine(std::string_view line, long lineNumber)
    {
        const std::string_view key = lineKey(line);
        const std::optional<std::string_view> playText = keyPlayNumber(key);
        const std::optional<std::uint32_t> step =
            playText ? stepIndexOf(key.substr(0, key.size() - playText->size() - 3)) : std::nullopt;
        // Only a number written the way header keys write it can be listed ("07" never is).
        const std::optional<long> number = playText ? trimmedKeyNumber(*playText) : std::nullopt;
        if (number && step) {
            stepLine(line, lineNumber, *number, *step);
            return;
        }
        const PlayState* play = number ? plays_.find(*number) : nullptr;
        LaterLine read{lineNumber,    playText ? std::string(*playText) : std::string(), step.has_value(), fieldCount(line),
                       excerpt(key), excerpt(line), line.empty()};
        if (!playText)
            lineOfNoPlay(read, nullptr);
        else if (play && play->listed)
            lineOfListedPlay(read, nullptr);
        else
            later_.push_back(std::move(read));
    }

    // Findings go to `findings` when given, else straight out.
    void put(const Finding& finding, std::vector<Finding>* findings)
    {
        if (findings)
            findings->push_back(finding);
        else
            say(finding);
    }

    void lineOfListedPlay(const LaterLine& line, std::vector<Finding>* findings)
    {
        if (!line.isStep)
            put({line.line, "line of play " + utf8(line.play) + " that no step load reads: its key is " + line.keyExcerpt},
                findings);
        else if (line.fields != StepLineFields)
            put(cutStepLine(line.line, line.fields), findings);
    }

    static Finding cutStepLine(long line, long fields)
    {
        return {line, "step line with " + std::to_string(fields) + " fields, not 69: a \"|\" or a line break in its notes?"};
    }

    void lineOfNoPlay(const LaterLine& line, std::vector<Finding>* findings)
    {
        if (!line.play.empty() && line.isStep && isPlayNumberText(line.play))
            put({line.line, "step line of play " + utf8(line.play) + ", which has no play header"}, findings);
        else if (line.empty)
            put({line.line, "empty line, skipped by every reader"}, findings);
        else
            put({line.line, "line skipped by every reader: " + line.lineExcerpt}, findings);
    }

    // Steps below the step count of a play's first header that have no step line: the
    // window lists them and shows the design places for them.
    void findMissingSteps(std::vector<Finding>& findings)
    {
        std::sort(otherSteps_.begin(), otherSteps_.end());
        for (const PlayState& play : plays_) {
            // Steps in order up to the count leave none missing, whatever else came.
            if (play.headerLine == 0 || play.stepsInOrder >= play.stepCount)
                continue;
            const long count = play.stepCount;
            std::vector<long> readAhead;  // the step lines read past the run
            for (std::uint64_t ahead = play.stepsAhead; ahead != 0; ahead &= ahead - 1)
                readAhead.push_back(play.stepsInOrder + 1 + std::countr_zero(ahead));
            const auto others = std::equal_range(otherSteps_.begin(), otherSteps_.end(), OtherStep{play.number, 0},
                                                 [](const OtherStep& a, const OtherStep& b) { return a.play < b.play; });
            for (auto other = others.first; other != others.second; ++other)
                readAhead.push_back(other->index);
            std::sort(readAhead.begin(), readAhead.end());
            std::vector<std::pair<long, long>> missing;
            long next = play.stepsInOrder;
            for (const long s : readAhead) {
                if (s >= count)
                    break;
                if (s > next)
                    missing.emplace_back(next, s - 1);
                next = std::max(next, s + 1);
            }
            if (next < count)
                missing.emplace_back(next, count - 1);
            if (!missing.empty())
                findings.push_back({play.headerLine, "play " + std::to_string(play.number) + " " +
                                                         playName(std::string_view(nameText_.data() + play.nameStart, play.nameSize)) + " counts " +
                                                         std::to_string(count) + (count == 1 ? " step" : " steps") +
                                                         "; no step line for step " + stepNumbers(missing)});
        }
    }

    const std::function<void(const Finding&)>& report_;
    PlayTable plays_;
    std::basic_string<char, std::char_traits<char>, LargeAllocator<char>> nameText_;  // the names of the plays' headers, one after the other
    LargeVector<OtherStep> otherSteps_;
    LargeVector<LaterStep> laterSteps_;
    std::vector<LaterLine> later_;
    long previousNumber_ = 0;
    long count_ = 0;
};

} // namespace

long checkPlaybook(const std::string& path, const std::function<void(const Finding&)>& report)
{
    Check check(report);
    check.read(path);
    check.finish();
    return check.count();
}

} // namespace velkaro
