/*
 * Finds the lines of one play in a playbook and parses them into settings, coordinates and styles.
 * readPlayStep and readStepLines stream the file, and after the title both let toPlayLines narrow
 * the pass when an index is given. parseHeader and parseStep then work on the collected text
 * alone, without the file. Parsing is lenient and leaves missing values unset or at a default;
 * settingNumber and checkBoxValue are the strict part and throw on values out of range.
 */
#include "storage/step_reader.h"

#include "storage/play_index.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace velkaro {

namespace {

// Moves `reader`, which has read the title, to the play's stretch of the file; false when
// the file holds no line of the play.
bool toPlayLines(LineReader& reader, long playNumber, const PlayIndex* index, std::optional<std::uint64_t>& last)
{
    // Without an index the reader stays just below the title and `last` stays unset, so the
    // caller's loop runs to the end of the file.
    if (!index)
        return true;
    const PlayLinesRange range = index->range(reader, playNumber);
    if (range.none)
        return false;
    if (range.first != 0)
        reader.seek(range.first);
    last = range.last;
    return true;
}

} // namespace

PlayStepLines readPlayStep(const std::string& path, long playNumber, long stepIndex, const PlayIndex* index)
{
    // Opened outside the try block, so a file that cannot be opened gives a plain FileError and
    // only later trouble becomes a PlayStepReadError.
    LineReader reader(path);
    PlayStepScan scan(playNumber, stepIndex);
    bool titleRead = false;
    try {
        if (!reader.readLine(scan.lines.title))
            return scan.lines;
        titleRead = true;
        std::optional<std::uint64_t> last;
        if (!toPlayLines(reader, playNumber, index, last))
            return scan.lines;
        std::string_view line;
        bool found = false;
        // `found` is tested first, so nothing is read beyond the step line. The offset is compared
        // after the read: a line at *last is still taken, the first one past it is dropped.
        while (!found && reader.nextLine(line) && !(last && reader.lineOffset() > *last))
            found = scan.take(line);
    } catch (const FileError& e) {
        throw PlayStepReadError(e, std::move(scan.lines), titleRead);
    }
    return scan.lines;
}

PlayStepScan::PlayStepScan(long playNumber, long stepIndex)
    : wantedHeader_(headerKey(playNumber)), wantedStep_(stepKey(stepIndex, playNumber))
{
}

bool PlayStepScan::take(std::string_view line)
{
    if (lines.step)
        return true;
    if (hasKey(line, wantedHeader_))
        lines.headers.emplace_back(line);
    // Not an else: with stepIndex -1 the same line has to pass both tests.
    if (hasKey(line, wantedStep_))
        lines.step = line;
    return lines.step.has_value();
}

PlayStepReadError::PlayStepReadError(const FileError& cause, PlayStepLines linesRead, bool titleWasRead)
    : FileError(cause.number, cause.what()), read(std::move(linesRead)), titleRead(titleWasRead)
{
}

std::map<long, std::string> readStepLines(const std::string& path, long playNumber, long first, long last,
                                          const PlayIndex* playIndex)
{
    std::map<long, std::string> steps;
    LineReader reader(path);
    std::string_view line;
    std::optional<std::uint64_t> lastLine;
    if (!reader.nextLine(line) || !toPlayLines(reader, playNumber, playIndex, lastLine))
        return steps;
    while (reader.nextLine(line) && !(lastLine && reader.lineOffset() > *lastLine)) {
        const std::string_view key = lineKey(line);
        long index = 0;
        // Parsing stops at the first colon, so "2:0:7" gives 2. The rest of the key is left to the
        // full comparison below, which runs only for an index that is wanted and not yet found.
        const bool number = std::from_chars(key.data(), key.data() + key.size(), index).ec == std::errc();
        if (!number || index < first || index > last || steps.contains(index))
            continue;
        // Only the key the save writes for that step: "2:0:7", not "02:0:7".
        if (key == stepKey(index, playNumber))
            steps.emplace(index, std::string(line));
    }
    return steps;
}

long listedStepCount(std::string_view stepCount)
{
    // Clamping comes before the cast, so a huge count cannot overflow long. "40000" gives 32767,
    // "2.9" gives 2, and an empty or negative count gives 1.
    return std::max(1L, static_cast<long>(std::clamp(val(stepCount), 0.0, static_cast<double>(maxStepCount))));
}

int settingNumber(double value)
{
    // Written as a negated comparison so that NaN, for which every such comparison is false, is
    // refused too.
    if (!(std::fabs(value) <= 32767))
        throw std::out_of_range("setting out of range");
    return static_cast<int>(std::lround(value));
}

int checkBoxValue(double fileValue)
{
    // Rounding happens first: 1.4 counts as 1, and -0.6 becomes -1 and so a set box.
    const int value = settingNumber(fileValue);
    if (value == -1)
        return 1;
    if (value < 0 || value > 2)
        throw std::out_of_range("check box value out of range");
    return value;
}

void applyHeaderLine(std::string_view line, ParsedHeader& header)
{
    // Set before any field is read, so a duplicate header that ends early puts these two back to
    // their defaults, while the other settings keep what an earlier line gave.
    header.players = defaultPlayers;
    header.cones = defaultCones;
    // Fields 0 (the key) and 4 (the name) are not read back.
    std::optional<double>* const targets[] = {nullptr, &header.stepCount, &header.showDefense, &header.fullCourt,
                                              nullptr, &header.players, &header.cones};
    FieldCursor cursor(line);
    for (std::optional<double>* target : targets) {
        std::optional<std::string_view> field = cursor.next();
        // The text after the last separator is not a field: "-1:0:7|12|1" sets the step count to
        // 12 and leaves showDefense alone.
        if (!field)
            return;
        if (target)
            *target = val(*field);
    }
}

ParsedHeader parseHeader(const std::vector<std::string>& lines)
{
    ParsedHeader header;
    for (const std::string& line : lines)
        applyHeaderLine(line, header);
    return header;
}

ParsedStep parseStep(std::string_view line)
{
    ParsedStep step;
    FieldCursor cursor(line);
    for (int field = 0; field < 5; ++field) {
        std::string_view text = cursor.nextOrRest();
        if (field == 4)
            step.notes = text;
    }
    // A last piece without a separator stays in the rest, so next() gives nothing for it or for
    // the remaining tokens, and their places stay unset.
    for (int i = 0; i < fileTokenCount && !cursor.rest().empty(); ++i) {
        if (std::optional<std::string_view> x = cursor.next())
            step.coords[2 * i] = val(*x);
        if (std::optional<std::string_view> y = cursor.next())
            step.coords[2 * i + 1] = val(*y);
    }
    for (std::string& style : step.styles) {
        std::optional<std::string_view> field = cursor.next();
        // Going through val and back gives one spelling per number; a missing style reads like an
        // empty one.
        style = field ? numberText(val(*field)) : "0";
    }
    std::optional<std::string_view> combine = cursor.next();
    step.combine = combine && (*combine == "True" || *combine == "-1" || *combine == "1");
    return step;
}

} // namespace velkaro
