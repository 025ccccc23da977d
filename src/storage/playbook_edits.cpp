#include "storage/playbook_edits.h"

#include "model/play_model.h"
#include "model/tokens.h"
#include "platform/file_system.h"
#include "platform/text_file.h"
#include "storage/compaction.h"
#include "storage/play_index.h"
#include "storage/play_list.h"
#include "storage/step_reader.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <new>
#include <stdexcept>
#include <system_error>
#include <unordered_map>

namespace velkaro {

namespace {

constexpr std::string_view lineEnd = "\r\n";
constexpr const char* changedOutside = "The playbook was changed outside Velkaro";
// The work file of a command, as of a step save.
constexpr std::string_view workExtension = ".tmp";

std::uint64_t fileSize(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        throwFileError(error.value(), "Cannot read", path);
    return size;
}

// A line of the playbook the command looks at.
struct ScannedLine {
    std::uint64_t offset = 0;
    std::uint64_t end = 0;  // past its line end
    std::string text;       // without the line end
    long play = 0;
    std::optional<long> step;  // -1 for a header key, the index for a step key, unset for other keys of the play
};

// A header line of any play, and where the run of that play's lines around it starts.
struct ListedHeader {
    long play;
    std::uint64_t offset, runStart;
};

struct Scan {
    std::uint64_t size = 0;
    bool lastLineEnded = true;  // the file is empty or its last line has a line end
    ScannedLine title;          // offset 0; empty text and end 0 in an empty file
    long highestPlay = 0;       // of any key or listed header, at least 0
    std::vector<ScannedLine> lines;     // the lines kept, in file order
    std::vector<ListedHeader> headers;  // every header line, in file order
    std::vector<std::uint64_t> loneLineEnds;  // where a line ends with LF or CR alone
};

// Play and step of a key "s:0:n" whose numbers are written trimmed; a key that ends with
// ":0:" and a trimmed number but starts otherwise belongs to the play without a step.
std::optional<std::pair<long, std::optional<long>>> keyParts(std::string_view key)
{
    const std::optional<std::string_view> numberText = keyPlayNumber(key);
    const std::optional<long> play = numberText ? trimmedKeyNumber(*numberText) : std::nullopt;
    if (!play)
        return std::nullopt;
    std::optional<long> step = trimmedKeyNumber(key.substr(0, key.size() - numberText->size() - 3));
    if (step && *step < -1)
        step.reset();
    return std::pair{*play, step};
}

// Whether the bytes at the end of a line's text, `after`, are a CR or LF alone.
bool loneLineEnd(std::string_view after)
{
    return after.starts_with('\n') || (after.starts_with('\r') && !after.starts_with("\r\n"));
}

// One pass over `path`: the lines `keep(play, step, text)` selects, the title line and the
// headers. With an index that knows this version of the file and that its lines end with
// CR LF, a scan for the lines of `indexedPlay` alone reads only the title and the play's
// stretch; then the headers and the highest play number are those of that stretch.
template <typename Keep>
Scan scanPlaybook(const std::string& path, Keep keep, const PlayIndex* index = nullptr, long indexedPlay = 0)
{
    Scan scan;
    scan.size = fileSize(path);
    LineReader reader(path);
    const PlayLinesRange stretch = index && index->endsLinesWithCrLf(reader) ? index->range(reader, indexedPlay)
                                                                               : PlayLinesRange{};
    std::string_view text;
    ScannedLine* awaitingEnd = nullptr;  // the line read last, when it was kept
    bool inRun = false;  // the line before belongs to a play: runPlay
    long runPlay = 0;
    std::uint64_t runStart = 0, lastTextEnd = 0;
    bool first = true;
    bool skipped = false;  // the lines before this one were skipped
    bool readToEnd = true;
    while (reader.nextLine(text)) {
        const std::uint64_t offset = reader.lineOffset();
        if (awaitingEnd)
            awaitingEnd->end = offset;
        awaitingEnd = nullptr;
        if (stretch.last && offset > *stretch.last) {
            readToEnd = false;
            break;
        }
        if (offset - lastTextEnd == 1 && !skipped)
            scan.loneLineEnds.push_back(lastTextEnd);
        skipped = false;
        lastTextEnd = offset + text.size();
        if (first) {
            first = false;
            scan.title = {offset, offset, std::string(text), 0, std::nullopt};
            awaitingEnd = &scan.title;
            if (stretch.none || stretch.first > 0) {
                // The title's own line end, which the lines skipped would have shown.
                std::string after;
                if (lastTextEnd < scan.size)
                    PositionedReader(path).readAt(lastTextEnd, std::min<std::uint64_t>(2, scan.size - lastTextEnd), after);
                if (loneLineEnd(after))
                    scan.loneLineEnds.push_back(lastTextEnd);
                scan.title.end = lastTextEnd + (after.starts_with("\r\n") ? 2 : std::min<std::size_t>(after.size(), 1));
                awaitingEnd = nullptr;
                if (stretch.none) {
                    readToEnd = false;
                    break;
                }
                reader.seek(stretch.first);
                skipped = true;
            }
            continue;
        }
        // The play list numbers a header by the number's value, also when it is not trimmed.
        // A number beyond what the list holds leaves no new number certain to be free; the
        // other lines are still edited as they are.
        if (text.starts_with("-1")) {
            try {
                scan.highestPlay = std::max(scan.highestPlay, playListEntry(text, 0).number);
            } catch (const FileError&) {
                scan.highestPlay = std::numeric_limits<long>::max();
            }
        }
        const auto parts = keyParts(lineKey(text));
        if (!parts) {
            inRun = false;
            continue;
        }
        const auto [play, step] = *parts;
        scan.highestPlay = std::max(scan.highestPlay, play);
        if (!inRun || runPlay != play) {
            inRun = true;
            runPlay = play;
            runStart = offset;
        }
        if (step == -1)
            scan.headers.push_back({play, offset, runStart});
        if (keep(play, step, text)) {
            scan.lines.push_back({offset, offset, std::string(text), play, step});
            awaitingEnd = &scan.lines.back();
        }
    }
    if (readToEnd) {
        if (awaitingEnd)
            awaitingEnd->end = scan.size;
        if (scan.size - lastTextEnd == 1)
            scan.loneLineEnds.push_back(lastTextEnd);
        scan.lastLineEnded = lastTextEnd < scan.size || scan.size == 0;
    } else {
        std::string last;
        PositionedReader(path).readAt(scan.size - 1, 1, last);
        scan.lastLineEnded = last == "\n" || last == "\r";
    }
    return scan;
}

Scan scanPlay(const std::string& path, long play)
{
    return scanPlaybook(path, [play](long linePlay, std::optional<long>, std::string_view) { return linePlay == play; });
}

// Collects the changes of one command against the scanned file.
class EditBuilder {
public:
    EditBuilder(std::string path, const Scan& scan) : path_(std::move(path)), scan_(scan) {}

    // Field `field` of `line` (its text up to the next "|" or the line end) becomes `value`;
    // a line without that field stays as it is.
    void replaceField(const ScannedLine& line, int field, std::string_view value)
    {
        std::size_t start = 0;
        for (int i = 0; i < field; ++i) {
            const std::size_t separator = line.text.find('|', start);
            if (separator == std::string::npos)
                return;
            start = separator + 1;
        }
        const std::size_t end = std::min(line.text.find('|', start), line.text.size());
        replaceBytes(line.offset + start, std::string_view(line.text).substr(start, end - start), std::string(value));
    }

    void replaceLine(const ScannedLine& line, std::string text)
    {
        replaceBytes(line.offset, line.text, std::move(text));
    }

    void replaceBytes(std::uint64_t offset, std::string_view before, std::string after)
    {
        if (before != after)
            changes_.push_back({offset, std::string(before), std::move(after)});
    }

    // Removes the line with its line end.
    void removeLine(const ScannedLine& line)
    {
        std::string raw = readBytes(line.offset, static_cast<std::size_t>(line.end - line.offset));
        if (line.end == scan_.size)
            lastLineRemoved_ = true;
        changes_.push_back({line.offset, std::move(raw), {}});
    }

    // Every line ended by LF or CR alone gets CR LF, as the save writes every line.
    void endLinesWithCrLf()
    {
        for (const std::uint64_t at : scan_.loneLineEnds)
            replaceBytes(at, readBytes(at, 1), std::string(lineEnd));
    }

    // `lines` (each ended by CR LF) go in at `offset`, the start of a line or the end of the file.
    void insertLines(std::uint64_t offset, std::string lines)
    {
        if (offset == scan_.size && !scan_.lastLineEnded && !lastLineRemoved_)
            lines.insert(0, lineEnd);
        changes_.push_back({offset, {}, std::move(lines)});
    }

    PlaybookEdit finish()
    {
        // At one offset, what is inserted goes before what is replaced there.
        std::stable_sort(changes_.begin(), changes_.end(), [](const ByteChange& a, const ByteChange& b) {
            return a.offset != b.offset ? a.offset < b.offset : a.before.empty() && !b.before.empty();
        });
        PlaybookEdit edit;
        edit.sizeBefore = scan_.size;
        for (ByteChange& change : changes_) {
            if (!edit.changes.empty()) {
                ByteChange& last = edit.changes.back();
                const std::uint64_t lastEnd = last.offset + last.before.size();
                if (change.offset < lastEnd)
                    throw std::logic_error("overlapping playbook changes");
                if (change.offset == lastEnd) {
                    last.before += change.before;
                    last.after += change.after;
                    continue;
                }
            }
            edit.changes.push_back(std::move(change));
        }
        return edit;
    }

private:
    std::string readBytes(std::uint64_t offset, std::size_t length)
    {
        if (!source_)
            source_.emplace(path_);
        std::string bytes;
        source_->readAt(offset, length, bytes);
        return bytes;
    }

    const std::string path_;
    const Scan& scan_;
    std::optional<PositionedReader> source_;
    std::vector<ByteChange> changes_;
    bool lastLineRemoved_ = false;
};

// The locked playbook with the changes of `edit` into the work file. The playbook must
// have the size and, at every change, the bytes the edit was made for.
void writeWork(PlaybookRewrite& rewrite, const PlaybookEdit& edit)
{
    const std::string& path = rewrite.playbookPath();
    if (!rewrite.found())
        throw FileError(errors::fileNotFound, "Cannot find \"" + path + "\"");
    if (rewrite.found()->size != edit.sizeBefore)
        throw OutsideChangeError(changedOutside);
    try {
        PositionedReader source(path);
        LineWriter& work = rewrite.work();
        std::string block;
        std::uint64_t at = 0;
        for (const ByteChange& change : edit.changes) {
            work.copyFrom(source, at, change.offset - at);
            source.readAt(change.offset, change.before.size(), block);
            if (block != change.before)
                throw OutsideChangeError(changedOutside);
            work.writeBytes(change.after);
            at = change.offset + change.before.size();
        }
        work.copyFrom(source, at, edit.sizeBefore - at);
    } catch (const std::bad_alloc&) {
        throw FileError(errors::outOfMemory, "Out of memory changing \"" + path + "\"");
    }
}

// The one rewrite every command ends with: the work file, then the swap. An edit without
// changes leaves the playbook alone.
FileIdentity writeEdited(PlaybookRewrite& rewrite, const PlaybookEdit& edit)
{
    if (edit.changes.empty() && rewrite.found())
        return *rewrite.found();
    writeWork(rewrite, edit);
    return rewrite.commit();
}

// Lines of the play, and its first header; EditError when the play list has no such play.
struct PlayLines {
    Scan scan;
    std::size_t headerLine = 0;  // in scan.lines
    long stepCount = 1;
    std::string name;

    const ScannedLine& header() const { return scan.lines[headerLine]; }

    // The first line of step `step`, if it has one.
    const ScannedLine* stepLine(long step) const
    {
        for (const ScannedLine& line : scan.lines) {
            if (line.step == step)
                return &line;
        }
        return nullptr;
    }
};

// The play's lines; nothing when it has no header line.
std::optional<PlayLines> findPlay(const std::string& path, long play)
{
    PlayLines lines;
    lines.scan = scanPlay(path, play);
    const auto header = std::find_if(lines.scan.lines.begin(), lines.scan.lines.end(),
                                     [](const ScannedLine& line) { return line.step == -1; });
    if (header == lines.scan.lines.end())
        return std::nullopt;
    lines.headerLine = static_cast<std::size_t>(header - lines.scan.lines.begin());
    FieldCursor fields(header->text);
    fields.next();
    // A header that counts no steps still shows its first one.
    if (std::optional<std::string_view> count = fields.next())
        lines.stepCount = listedStepCount(*count);
    lines.name = playListEntry(header->text, play).name;
    return lines;
}

PlayLines readPlay(const PlaybookRewrite& rewrite, long play)
{
    std::optional<PlayLines> lines = findPlay(rewrite.playbookPath(), play);
    if (!lines)
        throw EditError("Play " + trimmedNumber(play) + " is not in the playbook");
    return std::move(*lines);
}

// The name field of a header or step line of the play.
void replaceName(EditBuilder& edit, const ScannedLine& line, std::string_view name)
{
    edit.replaceField(line, line.text.starts_with("-1") ? 4 : 3, name);
}

void checkStep(const PlayLines& lines, long play, long step)
{
    if (step < 0 || step >= lines.stepCount)
        throw EditError("Play " + trimmedNumber(play) + " has no step " + trimmedNumber(step + 1));
}

long newPlayNumber(const Scan& scan)
{
    if (scan.highestPlay == std::numeric_limits<long>::max())
        throw EditError("No play number is left in this playbook");
    return scan.highestPlay + 1;
}

// A copy of `source` (a step line of the play, or none: the tokens at their design places
// as a load shows a missing step) as step `step`, with style codes "0" and no notes.
std::string copiedStep(const ScannedLine* source, const std::string& name, long play, long step)
{
    StepLineData copy;
    copy.stepIndex = step;
    copy.playNumber = play;
    copy.stepCaption = trimmedNumber(step + 1);
    copy.name = name;
    copy.styles.fill("0");
    const ParsedStep parsed = source ? parseStep(source->text) : ParsedStep{};
    for (int i = 0; i < fileTokenCount; ++i) {
        const std::optional<double> x = parsed.coords[2 * i], y = parsed.coords[2 * i + 1];
        copy.x[i] = x ? toFileUnits(*x, 1) : static_cast<long>(TokenDesigns[i].left);
        copy.y[i] = y ? toFileUnits(*y, 1) : static_cast<long>(TokenDesigns[i].top);
    }
    copy.combine = parsed.combine ? 1 : 0;
    return buildStepLine(copy);
}

// Rewrites the key and the step number of a step line for step `step`.
void renumber(EditBuilder& edit, const ScannedLine& line, long step)
{
    edit.replaceField(line, 0, stepKey(step, line.play));
    edit.replaceField(line, 1, trimmedNumber(step + 1));
}

void setStepCount(EditBuilder& edit, const PlayLines& lines, long count)
{
    edit.replaceField(lines.header(), 1, trimmedNumber(count));
}

EditOutcome applied(PlaybookRewrite& rewrite, EditBuilder& builder, long play, long stepCount, long step)
{
    EditOutcome outcome{builder.finish(), {}, play, stepCount, step};
    outcome.identity = writeEdited(rewrite, outcome.edit);
    return outcome;
}

// A token standing at its design place off the court: the cones and extra balls wait at
// the edge of the court panel, partly beyond the reference court.
bool parkedOffCourt(int token, double x, double y)
{
    const TokenDesign& design = TokenDesigns[static_cast<std::size_t>(token)];
    const bool offCourt = design.left + design.width > ReferenceCourtWidth ||
                          design.top + design.height > ReferenceCourtHeight;
    return offCourt && x == design.left && y == design.top;
}

// The coordinate fields of a step line with every x reflected across the middle of the
// court, or nothing for a line without coordinates.
void mirrorStepLine(EditBuilder& edit, const ScannedLine& line)
{
    FieldCursor fields(line.text);
    for (int field = 0; field < 5; ++field) {
        if (!fields.next())
            return;
    }
    const std::size_t start = line.text.size() - fields.rest().size();
    std::string mirrored;
    for (int i = 0; i < fileTokenCount; ++i) {
        const std::optional<std::string_view> x = fields.next();
        if (!x)
            break;
        const std::optional<std::string_view> y = fields.next();
        const double xValue = val(*x);
        if (y && parkedOffCourt(i, xValue, val(*y)))
            mirrored += *x;
        else
            mirrored += numberText(ReferenceCourtWidth - xValue - TokenDesigns[static_cast<std::size_t>(i)].width);
        mirrored += '|';
        if (!y)
            break;
        mirrored += *y;
        mirrored += '|';
    }
    const std::size_t end = line.text.size() - fields.rest().size();
    edit.replaceBytes(line.offset + start, std::string_view(line.text).substr(start, end - start), std::move(mirrored));
}

std::string withLineEnd(std::string line)
{
    line += lineEnd;
    return line;
}

// Runs a part of a step save; a file failure is reported with the part it failed in, as the
// step rewrite reports it.
template <typename Action>
auto inSavePhase(SaveFailure phase, Action action)
{
    try {
        return action();
    } catch (const FileError& error) {
        throw StepRewriteError(phase, error);
    } catch (const std::bad_alloc&) {
        throw StepRewriteError(phase, FileError(errors::outOfMemory, "Out of memory saving the step"));
    }
}

} // namespace

std::uint64_t PlaybookEdit::sizeAfter() const
{
    std::uint64_t size = sizeBefore;
    for (const ByteChange& change : changes)
        size = size - change.before.size() + change.after.size();
    return size;
}

std::size_t PlaybookEdit::memoryBytes() const
{
    std::size_t bytes = sizeof(*this) + changes.capacity() * sizeof(ByteChange);
    for (const ByteChange& change : changes)
        bytes += change.before.capacity() + change.after.capacity();
    return bytes;
}

PlaybookEdit inverted(PlaybookEdit edit)
{
    const std::uint64_t sizeAfter = edit.sizeAfter();
    std::int64_t shift = 0;  // how far the earlier changes moved this one
    for (ByteChange& change : edit.changes) {
        const std::int64_t grows = static_cast<std::int64_t>(change.after.size()) - static_cast<std::int64_t>(change.before.size());
        change.offset = static_cast<std::uint64_t>(static_cast<std::int64_t>(change.offset) + shift);
        change.before.swap(change.after);
        shift += grows;
    }
    edit.sizeBefore = sizeAfter;
    return edit;
}

FileIdentity applyEdit(const std::string& base, const PlaybookEdit& edit)
{
    PlaybookRewrite rewrite(base, workExtension);
    return writeEdited(rewrite, edit);
}

EditOutcome newPlay(const std::string& base, const NewPlaySettings& play)
{
    PlaybookRewrite rewrite(base, workExtension);
    const std::string& path = rewrite.playbookPath();
    const Scan scan = scanPlaybook(path, [](long, std::optional<long>, std::string_view) { return false; });
    const long number = newPlayNumber(scan);

    HeaderData header;
    header.playNumber = number;
    header.stepCount = 1;
    header.showDefense = play.showDefense;
    header.fullCourt = play.fullCourt;
    header.name = sanitizeNotes(play.name);
    header.players = play.players;
    header.cones = play.cones;
    header.styles.fill("0");
    header.uniformNumbers = play.uniformNumbers;

    StepLineData step;
    step.playNumber = number;
    step.stepCaption = "1";
    step.name = header.name;
    step.x = play.x;
    step.y = play.y;
    step.styles.fill("0");

    std::string lines = scan.size == 0 ? std::string(lineEnd) : std::string();  // an empty title line
    lines += withLineEnd(buildHeaderLine(header));
    lines += withLineEnd(buildStepLine(step));
    EditBuilder edit(path, scan);
    edit.insertLines(scan.size, std::move(lines));
    return applied(rewrite, edit, number, 1, 0);
}

EditOutcome addStep(const std::string& base, long playNumber)
{
    PlaybookRewrite rewrite(base, workExtension);
    const PlayLines lines = readPlay(rewrite, playNumber);
    if (lines.stepCount >= maxStepCount)
        throw EditError("Play " + trimmedNumber(playNumber) + " has as many steps as a play can have");
    const long step = lines.stepCount;
    EditBuilder edit(rewrite.playbookPath(), lines.scan);
    edit.insertLines(lines.scan.lines.back().end,
                     withLineEnd(copiedStep(lines.stepLine(step - 1), lines.name, playNumber, step)));
    setStepCount(edit, lines, step + 1);
    return applied(rewrite, edit, playNumber, step + 1, step);
}

EditOutcome insertStepAfter(const std::string& base, long playNumber, long step)
{
    PlaybookRewrite rewrite(base, workExtension);
    const PlayLines lines = readPlay(rewrite, playNumber);
    checkStep(lines, playNumber, step);
    if (lines.stepCount >= maxStepCount)
        throw EditError("Play " + trimmedNumber(playNumber) + " has as many steps as a play can have");
    const ScannedLine* source = lines.stepLine(step);
    EditBuilder edit(rewrite.playbookPath(), lines.scan);
    for (const ScannedLine& line : lines.scan.lines) {
        if (line.step && *line.step > step)
            renumber(edit, line, *line.step + 1);
    }
    edit.insertLines(source ? source->end : lines.scan.lines.back().end,
                     withLineEnd(copiedStep(source, lines.name, playNumber, step + 1)));
    setStepCount(edit, lines, lines.stepCount + 1);
    return applied(rewrite, edit, playNumber, lines.stepCount + 1, step + 1);
}

EditOutcome deleteStep(const std::string& base, long playNumber, long step)
{
    PlaybookRewrite rewrite(base, workExtension);
    const PlayLines lines = readPlay(rewrite, playNumber);
    checkStep(lines, playNumber, step);
    if (lines.stepCount == 1)
        throw EditError("A play keeps at least one step");
    EditBuilder edit(rewrite.playbookPath(), lines.scan);
    for (const ScannedLine& line : lines.scan.lines) {
        if (line.step == step)
            edit.removeLine(line);
        else if (line.step && *line.step > step)
            renumber(edit, line, *line.step - 1);
    }
    setStepCount(edit, lines, lines.stepCount - 1);
    return applied(rewrite, edit, playNumber, lines.stepCount - 1, std::min(step, lines.stepCount - 2));
}

EditOutcome moveStep(const std::string& base, long playNumber, long step, long to)
{
    PlaybookRewrite rewrite(base, workExtension);
    const PlayLines lines = readPlay(rewrite, playNumber);
    checkStep(lines, playNumber, step);
    checkStep(lines, playNumber, to);
    EditBuilder edit(rewrite.playbookPath(), lines.scan);
    const long low = std::min(step, to), high = std::max(step, to);
    const long shift = step < to ? -1 : 1;  // of the steps between
    // The moved step's lines go next to the lines of the step whose place they take, so
    // a file in step order stays in step order; without such a line they stay where they are.
    const ScannedLine* target = lines.stepLine(to);
    std::string moved;
    for (const ScannedLine& line : lines.scan.lines) {
        if (step == to || !line.step || *line.step < low || *line.step > high)
            continue;
        if (*line.step != step) {
            renumber(edit, line, *line.step + shift);
        } else if (!target) {
            renumber(edit, line, to);
        } else {
            edit.removeLine(line);
            FieldCursor fields(line.text);
            fields.next();
            fields.next();
            const std::string text = stepKey(to, playNumber) + "|" + trimmedNumber(to + 1) + "|" + std::string(fields.rest());
            moved += withLineEnd(text);
        }
    }
    if (target && !moved.empty())
        edit.insertLines(step < to ? target->end : target->offset, std::move(moved));
    return applied(rewrite, edit, playNumber, lines.stepCount, to);
}

EditOutcome renamePlay(const std::string& base, long playNumber, std::string_view name)
{
    PlaybookRewrite rewrite(base, workExtension);
    const PlayLines lines = readPlay(rewrite, playNumber);
    const std::string cleaned = sanitizeNotes(name);
    EditBuilder edit(rewrite.playbookPath(), lines.scan);
    for (const ScannedLine& line : lines.scan.lines)
        replaceName(edit, line, cleaned);
    return applied(rewrite, edit, playNumber, lines.stepCount, 0);
}

EditOutcome duplicatePlay(const std::string& base, long playNumber, std::optional<std::string_view> name)
{
    PlaybookRewrite rewrite(base, workExtension);
    const PlayLines lines = readPlay(rewrite, playNumber);
    const long number = newPlayNumber(lines.scan);
    const std::string copyName = sanitizeNotes(name ? *name : lines.name + std::string(copySuffix));
    const std::string suffix = ":0:" + trimmedNumber(playNumber);
    std::string copies;
    for (const ScannedLine& line : lines.scan.lines) {
        const std::string_view key = lineKey(line.text);
        std::string copy = std::string(key.substr(0, key.size() - suffix.size())) + ":0:" + trimmedNumber(number) +
                           line.text.substr(key.size());
        copies += withLineEnd(withPlayName(copy, copyName));
    }
    EditBuilder edit(rewrite.playbookPath(), lines.scan);
    edit.insertLines(lines.scan.lines.back().end, std::move(copies));
    return applied(rewrite, edit, number, lines.stepCount, 0);
}

EditOutcome deletePlay(const std::string& base, long playNumber)
{
    PlaybookRewrite rewrite(base, workExtension);
    const PlayLines lines = readPlay(rewrite, playNumber);
    EditBuilder edit(rewrite.playbookPath(), lines.scan);
    for (const ScannedLine& line : lines.scan.lines)
        edit.removeLine(line);
    return applied(rewrite, edit, playNumber, 0, 0);
}

EditOutcome mirrorPlay(const std::string& base, long playNumber)
{
    PlaybookRewrite rewrite(base, workExtension);
    const PlayLines lines = readPlay(rewrite, playNumber);
    EditBuilder edit(rewrite.playbookPath(), lines.scan);
    for (const ScannedLine& line : lines.scan.lines) {
        if (line.step && *line.step >= 0)
            mirrorStepLine(edit, line);
    }
    return applied(rewrite, edit, playNumber, lines.stepCount, 0);
}

EditOutcome movePlay(const std::string& base, long playNumber, long position)
{
    PlaybookRewrite rewrite(base, workExtension);
    const PlayLines lines = readPlay(rewrite, playNumber);
    std::vector<ListedHeader> others;
    for (const ListedHeader& header : lines.scan.headers) {
        if (header.play != playNumber)
            others.push_back(header);
    }
    if (position < 0 || position > static_cast<long>(others.size()))
        throw EditError("The play list has no place " + trimmedNumber(position + 1));
    // Where the play stands now: after the headers of the other plays before its own.
    long now = 0;
    while (now < static_cast<long>(others.size()) && others[static_cast<std::size_t>(now)].offset < lines.header().offset)
        ++now;
    EditBuilder edit(rewrite.playbookPath(), lines.scan);
    if (position != now) {
        std::string block;
        for (const ScannedLine& line : lines.scan.lines) {
            edit.removeLine(line);
            block += withLineEnd(line.text);
        }
        const std::uint64_t at = position < static_cast<long>(others.size())
                                     ? others[static_cast<std::size_t>(position)].runStart
                                     : lines.scan.size;
        edit.insertLines(at, std::move(block));
    }
    return applied(rewrite, edit, playNumber, lines.stepCount, 0);
}

std::optional<PlayHeading> playHeading(const std::string& path, long playNumber)
{
    const std::optional<PlayLines> lines = findPlay(path, playNumber);
    if (!lines)
        return std::nullopt;
    return PlayHeading{lines->name, lines->stepCount};
}

SavedEdit playStepsEdit(PlaybookRewrite& rewrite, const std::string& title, const PlayRewrite& lines,
                        const std::optional<std::string>& renamed, const PlayIndex* index)
{
    const std::string& path = rewrite.playbookPath();
    std::unordered_map<std::string_view, std::size_t> stepByKey;
    for (std::size_t i = 0; i < lines.steps.size(); ++i)
        stepByKey.emplace(lines.steps[i].key, i);
    const auto play = keyParts(lines.headerKey);
    std::optional<long> renamedPlay;
    if (play && renamed)
        renamedPlay = play->first;
    // Every line the save looks for is one of the play's only when all its keys are.
    const bool onePlay = play && std::all_of(lines.steps.begin(), lines.steps.end(), [&](const StepLine& step) {
                             const auto parts = keyParts(step.key);
                             return parts && parts->first == play->first;
                         });
    const Scan scan = inSavePhase(SaveFailure::OpenPlaybook, [&] {
        return scanPlaybook(
            path,
            [&](long linePlay, std::optional<long> step, std::string_view text) {
                const std::string_view key = lineKey(text);
                return key == lines.headerKey || stepByKey.contains(key) || (step && linePlay == renamedPlay);
            },
            onePlay ? index : nullptr, play ? play->first : 0);
    });
    EditBuilder edit(path, scan);
    if (scan.size == 0)
        edit.insertLines(0, withLineEnd(title));
    else
        edit.replaceLine(scan.title, title);
    edit.endLinesWithCrLf();
    bool headerDone = false;
    std::vector<bool> written(lines.steps.size());
    for (const ScannedLine& line : scan.lines) {
        const std::string_view key = lineKey(line.text);
        if (key == lines.headerKey && !headerDone) {
            edit.replaceLine(line, lines.headerLine);
            headerDone = true;
        } else if (const auto step = stepByKey.find(key); step != stepByKey.end()) {
            edit.replaceLine(line, lines.steps[step->second].line);
            written[step->second] = true;
        } else if (renamed) {
            replaceName(edit, line, *renamed);
        }
    }
    std::string missing;
    for (std::size_t i = 0; i < lines.steps.size(); ++i) {
        if (!written[i])
            missing += withLineEnd(lines.steps[i].line);
    }
    // Also ends a last line that has no line end.
    if (!missing.empty() || !scan.lastLineEnded)
        edit.insertLines(scan.size, std::move(missing));
    SavedEdit saved{edit.finish(), {}};
    inSavePhase(SaveFailure::WriteWork, [&] {
        writeWork(rewrite, saved.edit);
        rewrite.work().commit();  // a full disk shows here, before the swap
    });
    saved.identity = inSavePhase(SaveFailure::Rename, [&] { return rewrite.commit(); });
    return saved;
}

} // namespace velkaro
