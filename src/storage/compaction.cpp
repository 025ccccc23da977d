#include "storage/compaction.h"

#include "platform/text_file.h"
#include "storage/playbook_format.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <optional>
#include <utility>

namespace velkaro {

namespace {

// Past this many distinct play numbers the collection would outgrow the memory a command
// may take; a playbook of 200,000 plays stays well below it.
constexpr std::size_t maxCountedNumbers = 500000;
// A run is closed at a line end past this size, so that reading one takes bounded memory.
constexpr std::uint64_t maxRunBytes = 1 << 20;
// Runs that follow each other in the file are read ahead in pieces of this size, also over
// a gap of dropped lines up to the second size.
constexpr std::uint64_t readAheadBytes = 1 << 20;
constexpr std::uint64_t aheadGapBytes = 64 << 10;

std::optional<long> playNumberOf(std::string_view line)
{
    std::optional<std::string_view> text = keyPlayNumber(lineKey(line));
    return text ? trimmedKeyNumber(*text) : std::nullopt;
}

// Whether the line is one of the play's kept lines, counting its headers: everything from
// a second header of the play on is dropped.
bool keptLine(std::string_view line, int& headers)
{
    if (headers >= 2)
        return false;
    return !(line.starts_with("-1") && ++headers == 2);
}

struct Span {
    std::size_t start, end;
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

// Puts `line` with `name` in its name field into `out`, whose storage is reused.
void assignWithPlayName(std::string_view line, std::string_view name, std::string& out)
{
    const std::optional<Span> field = nameField(line);
    if (!field) {
        out.assign(line);
        return;
    }
    out.assign(line.substr(0, field->start));
    out += name;
    out += line.substr(field->end);
}

[[noreturn]] void changedWhileRead(const std::string& path)
{
    throw FileError(errors::inputPastEnd, "\"" + path + "\" changed while being compacted");
}

// The bytes of runs, read where they lie: ahead in large pieces while each run starts
// inside or shortly after the last piece read ahead, and exactly where a run lies apart.
class RunReader {
public:
    RunReader(const std::string& path, std::uint64_t fileSize) : path_(path), file_(path), fileSize_(fileSize) {}

    std::string_view bytes(std::uint64_t start, std::uint64_t end)
    {
        const std::uint64_t aheadEnd = aheadStart_ + ahead_.size();
        if (start >= aheadStart_ && end <= aheadEnd)
            return std::string_view(ahead_).substr(start - aheadStart_, end - start);
        if (end > fileSize_)
            changedWhileRead(path_);
        if (start >= aheadStart_ && start <= aheadEnd + aheadGapBytes) {
            aheadStart_ = start;
            file_.readAt(start, std::min(std::max(end - start, readAheadBytes), fileSize_ - start), ahead_);
            return std::string_view(ahead_).substr(0, end - start);
        }
        file_.readAt(start, end - start, apart_);
        return apart_;
    }

private:
    const std::string& path_;
    PositionedReader file_;
    std::uint64_t fileSize_;
    std::uint64_t aheadStart_ = 0;
    std::string ahead_, apart_;
};

// Hands each line of `bytes` to `line`, split at the line ends the line reader takes:
// CR LF, LF or CR; the last line may have none.
template <typename EachLine>
void forEachLine(std::string_view bytes, EachLine line)
{
    std::size_t start = 0;
    std::size_t nextLf = bytes.find('\n');
    while (start < bytes.size()) {
        // The next LF is kept while lines end before it, so that text without LF is not
        // searched to its end once per line.
        if (nextLf != std::string_view::npos && nextLf < start)
            nextLf = bytes.find('\n', start);
        const std::size_t limit = std::min(nextLf, bytes.size());
        const std::size_t end = std::min(bytes.substr(0, limit).find('\r', start), limit);
        line(bytes.substr(start, end - start));
        if (end == bytes.size())
            return;
        const bool crLf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
        start = end + (crLf ? 2 : 1);
    }
}

std::uint64_t fileSizeOf(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        throwFileError(error.value(), "Cannot read", path);
    return size;
}

void writePlays(const std::string& playbook, LineWriter& work, const std::string& title,
                const std::vector<PlayListEntry>& plays, const CompactionRuns& collected)
{
    const std::vector<CompactionRuns::Run>& runs = collected.runs();
    // The runs of the listed numbers, grouped by number and in file order within each.
    std::unordered_map<long, std::pair<std::size_t, std::size_t>> byNumber;  // first, end in `order`
    byNumber.reserve(plays.size());
    for (const PlayListEntry& play : plays)
        byNumber.try_emplace(play.number, 0, 0);
    std::vector<std::uint32_t> order;
    for (std::size_t i = 0; i < runs.size(); ++i)
        if (byNumber.contains(runs[i].number))
            order.push_back(static_cast<std::uint32_t>(i));
    std::stable_sort(order.begin(), order.end(),
                     [&runs](std::uint32_t a, std::uint32_t b) { return runs[a].number < runs[b].number; });
    for (std::size_t i = 0; i < order.size(); ++i) {
        auto& [first, end] = byNumber[runs[order[i]].number];
        if (end == 0)
            first = i;
        end = i + 1;
    }

    work.writeLine(title);
    RunReader reader(playbook, fileSizeOf(playbook));
    std::string named;
    // A play listed twice gets its lines twice, under each entry's name.
    for (const PlayListEntry& play : plays) {
        const auto [first, end] = byNumber[play.number];
        for (std::size_t i = first; i < end; ++i) {
            const CompactionRuns::Run& run = runs[order[i]];
            std::uint32_t lines = 0;
            forEachLine(reader.bytes(run.start, run.end), [&](std::string_view line) {
                if (++lines > run.lines || playNumberOf(line) != play.number)
                    changedWhileRead(playbook);
                assignWithPlayName(line, play.name, named);
                work.writeLine(named);
            });
            if (lines != run.lines)
                changedWhileRead(playbook);
        }
    }
}

} // namespace

CompactionRuns::CompactionRuns(const std::vector<PlayListEntry>& plays) : listedOnly_(true)
{
    headersByNumber_.reserve(plays.size());
    for (const PlayListEntry& play : plays)
        headersByNumber_.try_emplace(play.number, 0);
}

void CompactionRuns::add(std::string_view line, std::uint64_t offset)
{
    if (open_) {
        runs_.back().end = offset;
        open_ = false;
    }
    const std::optional<long> number = playNumberOf(line);
    if (!number || !complete_)
        return;
    // A play's lines mostly follow each other.
    if (!lastHeaders_ || *number != lastNumber_) {
        auto found = headersByNumber_.find(*number);
        if (found == headersByNumber_.end()) {
            if (listedOnly_)
                return;
            if (headersByNumber_.size() == maxCountedNumbers) {
                complete_ = false;
                headersByNumber_ = {};
                runs_ = {};
                lastHeaders_ = nullptr;
                return;
            }
            found = headersByNumber_.try_emplace(*number, 0).first;
        }
        lastNumber_ = *number;
        lastHeaders_ = &found->second;
    }
    if (!keptLine(line, *lastHeaders_))
        return;
    const bool continues = !runs_.empty() && runs_.back().number == *number && runs_.back().end == offset &&
                           offset - runs_.back().start < maxRunBytes;
    if (continues)
        ++runs_.back().lines;
    else
        runs_.push_back({*number, offset, offset, 1});
    // Up to the line's end until the next line tells how long that end is: the last line
    // of the file may have none.
    runs_.back().end = offset + line.size();
    open_ = true;
}

std::string withPlayName(std::string_view line, std::string_view name)
{
    std::string named;
    assignWithPlayName(line, name, named);
    return named;
}

FileIdentity compactPlaybook(PlaybookRewrite& rewrite, const std::string& title, const std::vector<PlayListEntry>& plays,
                             const CompactionRuns* runs)
{
    const std::string& playbook = rewrite.playbookPath();
    try {
        if (runs && runs->complete()) {
            writePlays(playbook, rewrite.work(), title, plays, *runs);
        } else {
            CompactionRuns listed(plays);
            LineReader reader(playbook);
            std::string line;
            while (reader.readLine(line))
                listed.add(line, reader.lineOffset());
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
