#include "storage/compaction.h"

#include "platform/text_file.h"
#include "storage/playbook_format.h"

#include <algorithm>
#include <new>
#include <optional>
#include <utility>

namespace velkaro {

namespace {

// Past this many distinct play numbers the counts would outgrow the memory a command may
// take; a playbook of 200,000 plays stays well below it.
constexpr std::size_t maxCountedNumbers = 500000;
// Lines bound for consecutive places of the new file are written together up to this size.
constexpr std::size_t writeBytes = 1 << 20;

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

// Writes pieces at their places in the work file, joining those that follow each other.
class PlacedWriter {
public:
    explicit PlacedWriter(LineWriter& work) : work_(work) {}

    void put(std::uint64_t at, std::string_view bytes)
    {
        if (!pending_.empty() && (at != pendingAt_ + pending_.size() || pending_.size() + bytes.size() > writeBytes))
            flush();
        if (pending_.empty())
            pendingAt_ = at;
        pending_ += bytes;
    }

    void flush()
    {
        if (!pending_.empty())
            work_.writeAt(pendingAt_, pending_);
        pending_.clear();
    }

private:
    LineWriter& work_;
    std::uint64_t pendingAt_ = 0;
    std::string pending_;
};

[[noreturn]] void changedWhileRead(const std::string& path)
{
    throw FileError(errors::inputPastEnd, "\"" + path + "\" changed while being compacted");
}

void writePlays(const std::string& playbook, LineWriter& work, const std::string& title,
                const std::vector<PlayListEntry>& plays, const CompactionSizes& sizes)
{
    // Each entry's stretch of the new file, in list order after the title.
    struct Stretch {
        std::uint64_t next, end;
    };
    std::vector<Stretch> stretches(plays.size());
    std::uint64_t at = title.size() + 2;
    for (std::size_t i = 0; i < plays.size(); ++i) {
        const CompactionSizes::PlayLines lines = sizes.linesOf(plays[i].number);
        const std::uint64_t size = lines.bytesBesideNames + lines.namedLines * plays[i].name.size();
        stretches[i] = {at, at + size};
        at += size;
    }
    // A play listed twice gets its lines twice, under each entry's name.
    struct Listed {
        std::vector<std::size_t> entries;
        int headers = 0;
    };
    std::unordered_map<long, Listed> byNumber;
    byNumber.reserve(plays.size());
    for (std::size_t i = 0; i < plays.size(); ++i)
        byNumber[plays[i].number].entries.push_back(i);

    work.writeLine(title);
    PlacedWriter out(work);
    LineReader reader(playbook);
    std::string line, named;
    while (reader.readLine(line)) {
        const std::optional<long> number = playNumberOf(line);
        if (!number)
            continue;
        auto found = byNumber.find(*number);
        if (found == byNumber.end() || !keptLine(line, found->second.headers))
            continue;
        for (std::size_t entry : found->second.entries) {
            assignWithPlayName(line, plays[entry].name, named);
            named += "\r\n";
            Stretch& stretch = stretches[entry];
            if (stretch.next + named.size() > stretch.end)
                changedWhileRead(playbook);
            out.put(stretch.next, named);
            stretch.next += named.size();
        }
    }
    out.flush();
    for (const Stretch& stretch : stretches)
        if (stretch.next != stretch.end)
            changedWhileRead(playbook);
}

} // namespace

CompactionSizes::CompactionSizes(const std::vector<PlayListEntry>& plays) : listedOnly_(true)
{
    byNumber_.reserve(plays.size());
    for (const PlayListEntry& play : plays)
        byNumber_.try_emplace(play.number);
}

void CompactionSizes::add(std::string_view line)
{
    const std::optional<long> number = playNumberOf(line);
    if (!number || !complete_)
        return;
    auto found = byNumber_.find(*number);
    if (found == byNumber_.end()) {
        if (listedOnly_)
            return;
        if (byNumber_.size() == maxCountedNumbers) {
            complete_ = false;
            byNumber_ = {};
            return;
        }
        found = byNumber_.try_emplace(*number).first;
    }
    PlayLines& lines = found->second;
    if (!keptLine(line, lines.headers))
        return;
    const std::optional<Span> field = nameField(line);
    lines.bytesBesideNames += line.size() + 2 - (field ? field->end - field->start : 0);
    lines.namedLines += field ? 1 : 0;
}

CompactionSizes::PlayLines CompactionSizes::linesOf(long number) const
{
    auto found = byNumber_.find(number);
    return found == byNumber_.end() ? PlayLines{} : found->second;
}

std::string withPlayName(std::string_view line, std::string_view name)
{
    std::string named;
    assignWithPlayName(line, name, named);
    return named;
}

FileIdentity compactPlaybook(PlaybookRewrite& rewrite, const std::string& title, const std::vector<PlayListEntry>& plays,
                             const CompactionSizes* sizes)
{
    const std::string& playbook = rewrite.playbookPath();
    try {
        if (sizes && sizes->complete()) {
            writePlays(playbook, rewrite.work(), title, plays, *sizes);
        } else {
            CompactionSizes listed(plays);
            LineReader reader(playbook);
            std::string line;
            while (reader.readLine(line))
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
