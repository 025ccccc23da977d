#include "tools/playbook_check.h"

#include "platform/text_file.h"
#include "storage/play_list.h"
#include "storage/playbook_format.h"
#include "storage/step_reader.h"
#include "tools/utf8.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace velkaro {

namespace {

constexpr long StepLineFields = 69;
constexpr long HeaderSeparatorsBeforeSettings = 5;
constexpr size_t ExcerptLength = 40;

// The first header line of each key: the one the step save replaces.
struct FirstHeader {
    long line = 0;
    long playNumber = 0;
    std::string name;
    std::optional<double> stepCount;
};

struct Headers {
    std::map<std::string, FirstHeader> byKey;
    std::set<std::string> listedNumbers;  // as the keys of a play's lines end
};

bool isDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A step index as the step save writes it: "0", "12"; never "012" or "-1".
std::optional<long> stepIndexOf(std::string_view text)
{
    if (!isDigits(text) || (text.size() > 1 && text[0] == '0') || text.size() > 9)
        return std::nullopt;
    return std::stol(std::string(text));
}

// A play number as a key ends with it: "7", "-3"; never "07" or "-0".
bool isPlayNumberText(std::string_view text)
{
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    return isDigits(digits) && (digits.size() == 1 || digits[0] != '0') && text != "-0";
}

long separatorCount(std::string_view line)
{
    return static_cast<long>(std::count(line.begin(), line.end(), '|'));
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

std::string playName(const std::string& name)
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

// Play header lines: the play list's reading of each, second headers, cut headers.
Headers readHeaders(const std::string& path, std::vector<Finding>& findings)
{
    Headers headers;
    LineReader reader(path);
    std::string line;
    long lineNumber = 0;
    long previousNumber = 0;
    while (reader.readLine(line)) {
        if (++lineNumber == 1 || !line.starts_with("-1"))
            continue;
        PlayListEntry entry;
        try {
            entry = playListEntry(line, previousNumber);
        } catch (const FileError& e) {
            findings.push_back({lineNumber, std::string(e.what()) + ": the playbook cannot be opened"});
            continue;
        }
        previousNumber = entry.number;
        headers.listedNumbers.insert(trimmedNumber(entry.number));

        const long separators = separatorCount(line);
        if (separators < HeaderSeparatorsBeforeSettings)
            findings.push_back({lineNumber, "play header with " + std::to_string(separators) +
                                                " separators, fewer than 5: the play list takes the rest of the "
                                                "line as the name, " + playName(entry.name)});

        const std::string key(lineKey(line));
        if (key != headerKey(entry.number)) {
            findings.push_back({lineNumber, "play header " + excerpt(key) + " is listed as play " +
                                                std::to_string(entry.number) +
                                                ", whose loads look for the header key " + headerKey(entry.number)});
            continue;
        }
        const auto [first, inserted] = headers.byKey.try_emplace(
            key, FirstHeader{lineNumber, entry.number, entry.name, parseHeader({line}).stepCount});
        if (!inserted)
            findings.push_back({lineNumber, "second header " + utf8(key) + " (the first is on line " +
                                                std::to_string(first->second.line) +
                                                "): the step save replaces only the first, and the compaction "
                                                "drops this one with every later line of the play"});
    }
    return headers;
}

// Every other line: stray lines, step lines of no play, cut step lines. Collects the
// steps each listed play has.
std::map<std::string, std::set<long>> readOtherLines(const std::string& path, const Headers& headers,
                                                     std::vector<Finding>& findings)
{
    std::map<std::string, std::set<long>> steps;
    LineReader reader(path);
    std::string line;
    long lineNumber = 0;
    while (reader.readLine(line)) {
        if (++lineNumber == 1 || line.starts_with("-1") || line == "|")
            continue;
        const std::string_view key = lineKey(line);
        const std::optional<std::string_view> play = keyPlayNumber(key);
        const std::optional<long> step =
            play ? stepIndexOf(key.substr(0, key.size() - play->size() - 3)) : std::nullopt;

        if (play && headers.listedNumbers.contains(std::string(*play))) {
            if (!step) {
                findings.push_back({lineNumber, "line of play " + utf8(*play) +
                                                    " that no step load reads: its key is " + excerpt(key)});
                continue;
            }
            steps[std::string(*play)].insert(*step);
            const long fields = fieldCount(line);
            if (fields != StepLineFields)
                findings.push_back({lineNumber, "step line with " + std::to_string(fields) +
                                                    " fields, not 69: a \"|\" or a line break in its notes?"});
        } else if (play && step && isPlayNumberText(*play)) {
            findings.push_back({lineNumber, "step line of play " + utf8(*play) + ", which has no play header"});
        } else if (line.empty()) {
            findings.push_back({lineNumber, "empty line, skipped by every reader"});
        } else {
            findings.push_back({lineNumber, "line skipped by every reader: " + excerpt(line)});
        }
    }
    return steps;
}

// Steps below the step count of a play's first header that have no step line: the
// window lists them and shows the design places for them.
void findMissingSteps(const Headers& headers, const std::map<std::string, std::set<long>>& steps,
                      std::vector<Finding>& findings)
{
    static const std::set<long> noSteps;
    for (const auto& [key, header] : headers.byKey) {
        // The step list always holds step 1; a header without a count leaves it at 1.
        const double counted = header.stepCount ? std::floor(*header.stepCount) : 1;
        const long count = static_cast<long>(std::clamp(counted, 1.0, 1e9));
        const auto found = steps.find(trimmedNumber(header.playNumber));
        const std::set<long>& present = found == steps.end() ? noSteps : found->second;

        std::vector<std::pair<long, long>> missing;
        long next = 0;
        for (long s : present) {
            if (s >= count)
                break;
            if (s > next)
                missing.emplace_back(next, s - 1);
            next = s + 1;
        }
        if (next < count)
            missing.emplace_back(next, count - 1);
        if (!missing.empty())
            findings.push_back({header.line, "play " + std::to_string(header.playNumber) + " " +
                                                 playName(header.name) + " counts " + std::to_string(count) +
                                                 (count == 1 ? " step" : " steps") + "; no step line for step " +
                                                 stepNumbers(missing)});
    }
}

} // namespace

std::vector<Finding> checkPlaybook(const std::string& path)
{
    std::vector<Finding> findings;
    const Headers headers = readHeaders(path, findings);
    const auto steps = readOtherLines(path, headers, findings);
    findMissingSteps(headers, steps, findings);
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return findings;
}

} // namespace velkaro
