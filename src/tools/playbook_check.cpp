#include "tools/playbook_check.h"

#include "platform/text_file.h"
#include "storage/play_list.h"
#include "storage/playbook_format.h"
#include "storage/step_reader.h"
#include "tools/utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <compare>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>
#include <emmintrin.h>

namespace velkaro {

namespace {

constexpr long StepLineFields = 69;
constexpr long HeaderSeparatorsBeforeSettings = 5;
constexpr size_t ExcerptLength = 40;

// What the check keeps of a play number, small, as a playbook has many. Step lines mostly
// come in order, so only the indexes that break the run from 0 are kept one by one, apart.
struct PlayState {
    long headerLine = 0;          // the first header with the key its loads look for; 0 for none
    std::size_t nameStart = 0;    // that header's name, in the check's names
    std::size_t nameSize = 0;
    std::uint32_t stepCount = 1;  // the steps it counts, as the step list takes them
    std::uint32_t stepsInOrder = 0;  // step lines 0 .. stepsInOrder - 1 were read
    bool listed = false;          // a header line gave the play list this number
};

// A step line that came out of its play's run from step 0.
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

// In SSE2, which every x86-64 has, 64 and then 16 bytes at a time: every line of the
// file is counted, which is much of a check's work.
long separatorCount(std::string_view line)
{
    const __m128i bar = _mm_set1_epi8('|');
    const __m128i zero = _mm_setzero_si128();
    auto bars = [&](std::size_t at) {  // -1 in each byte that is a "|", else 0
        return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + at)), bar);
    };
    auto total = [&](__m128i negatedCounts) { return _mm_sad_epu8(_mm_sub_epi8(zero, negatedCounts), zero); };
    __m128i sums = zero;  // two 64-bit counts
    std::size_t i = 0;
    for (; i + 64 <= line.size(); i += 64)
        sums = _mm_add_epi64(sums, total(_mm_add_epi8(_mm_add_epi8(bars(i), bars(i + 16)),
                                                      _mm_add_epi8(bars(i + 32), bars(i + 48)))));
    for (; i + 16 <= line.size(); i += 16)
        sums = _mm_add_epi64(sums, total(bars(i)));
    long count = _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
    for (; i < line.size(); ++i)
        count += line[i] == '|';
    return count;
}

// Fields of a line: each ends with "|"; text after the last one counts as one more.
long fieldCount(std::string_view line)
{
    const size_t last = line.rfind('|');
    const bool unterminated = last == std::string_view::npos ? !line.empty() : last + 1 < line.size();
    return separatorCount(line) + (unterminated ? 1 : 0);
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
        std::string_view line;
        long lineNumber = 0;
        while (reader.nextLine(line)) {
            if (++lineNumber == 1 || line == "|")
                continue;
            if (line.starts_with("-1"))
                header(line, lineNumber);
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
            const auto found = plays_.find(later.play);
            if (found == plays_.end() || !found->second.listed)
                findings.push_back({later.line, "step line of play " + trimmedNumber(later.play) + ", which has no play header"});
            else if (later.fields != StepLineFields)
                findings.push_back(cutStepLine(later.line, later.fields));
        }
        for (const LaterLine& later : later_) {
            const std::optional<long> number = trimmedKeyNumber(later.play);
            const auto found = number ? plays_.find(*number) : plays_.end();
            if (found != plays_.end() && found->second.listed)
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
    void say(const Finding& finding)
    {
        ++count_;
        report_(finding);
    }

    PlayState& playState(long number)
    {
        // A play's lines mostly follow each other.
        if (!lastPlay_ || number != lastNumber_) {
            lastNumber_ = number;
            lastPlay_ = &plays_[number];
        }
        return *lastPlay_;
    }

    void addStep(PlayState& play, long number, std::uint32_t index)
    {
        if (index == play.stepsInOrder)
            ++play.stepsInOrder;
        else
            otherSteps_.push_back({number, index});
    }

    // A play header line: the play list's reading of it, second headers, cut headers.
    void header(std::string_view line, long lineNumber)
    {
        PlayListEntry entry;
        try {
            entry = playListEntry(line, previousNumber_);
        } catch (const FileError& e) {
            say({lineNumber, std::string(e.what()) + ": the playbook cannot be opened"});
            return;
        }
        previousNumber_ = entry.number;
        PlayState& play = playState(entry.number);
        play.listed = true;

        const long separators = separatorCount(line);
        if (separators < HeaderSeparatorsBeforeSettings)
            say({lineNumber, "play header with " + std::to_string(separators) +
                                 " separators, fewer than 5: the play list takes the rest of the "
                                 "line as the name, " + playName(entry.name)});

        const std::string_view key = lineKey(line);
        if (key != headerKey(entry.number)) {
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
        play.nameStart = names_.size();
        play.nameSize = entry.name.size();
        names_ += entry.name;
        ParsedHeader settings;
        applyHeaderLine(line, settings);
        // The step list always holds step 1; a header without a count leaves it at 1.
        const double counted = settings.stepCount ? std::floor(*settings.stepCount) : 1;
        play.stepCount = static_cast<std::uint32_t>(std::clamp(counted, 1.0, 1e9));
    }

    // Every other line: stray lines, step lines of no play, cut step lines.
    void otherLine(std::string_view line, long lineNumber)
    {
        const std::string_view key = lineKey(line);
        const std::optional<std::string_view> playText = keyPlayNumber(key);
        const std::optional<std::uint32_t> step =
            playText ? stepIndexOf(key.substr(0, key.size() - playText->size() - 3)) : std::nullopt;
        // Only a number written the way header keys write it can be listed ("07" never is).
        // A play's lines mostly follow each other: its number is read from the first.
        if (playText && *playText != lastPlayText_) {
            lastPlayText_ = *playText;
            lastTextNumber_ = trimmedKeyNumber(*playText);
        }
        const std::optional<long> number = playText ? lastTextNumber_ : std::nullopt;
        PlayState* play = number ? &playState(*number) : nullptr;
        const bool listed = play && play->listed;
        if (play && step) {
            addStep(*play, *number, *step);
            const long fields = fieldCount(line);
            if (!listed)
                laterSteps_.push_back({lineNumber, *number, fields});
            else if (fields != StepLineFields)
                say(cutStepLine(lineNumber, fields));
            return;
        }

        LaterLine read{lineNumber,    playText ? std::string(*playText) : std::string(), step.has_value(), fieldCount(line),
                       excerpt(key), excerpt(line), line.empty()};
        if (!playText)
            lineOfNoPlay(read, nullptr);
        else if (listed)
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
        for (const auto& [number, play] : plays_) {
            // Steps in order up to the count leave none missing, whatever else came.
            if (play.headerLine == 0 || play.stepsInOrder >= play.stepCount)
                continue;
            const long count = play.stepCount;
            std::vector<std::pair<long, long>> missing;
            long next = play.stepsInOrder;
            const auto others = std::equal_range(otherSteps_.begin(), otherSteps_.end(), OtherStep{number, 0},
                                                 [](const OtherStep& a, const OtherStep& b) { return a.play < b.play; });
            for (auto other = others.first; other != others.second; ++other) {
                const long s = other->index;
                if (s >= count)
                    break;
                if (s > next)
                    missing.emplace_back(next, s - 1);
                next = std::max(next, s + 1);
            }
            if (next < count)
                missing.emplace_back(next, count - 1);
            if (!missing.empty())
                findings.push_back({play.headerLine, "play " + std::to_string(number) + " " +
                                                         playName(std::string_view(names_).substr(play.nameStart, play.nameSize)) +
                                                         " counts " + std::to_string(count) +
                                                         (count == 1 ? " step" : " steps") + "; no step line for step " +
                                                         stepNumbers(missing)});
        }
    }

    const std::function<void(const Finding&)>& report_;
    std::unordered_map<long, PlayState> plays_;
    std::string names_;  // the names of the plays' headers, one after the other
    std::vector<OtherStep> otherSteps_;
    PlayState* lastPlay_ = nullptr;
    long lastNumber_ = 0;
    std::string lastPlayText_;              // the play number text of the last key that had one
    std::optional<long> lastTextNumber_;    // what it reads as
    std::vector<LaterStep> laterSteps_;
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
