#include "tools/book_commands.h"

#include "model/tokens.h"
#include "platform/large_buffer.h"
#include "platform/text_file.h"
#include "storage/compaction.h"
#include "storage/play_list.h"
#include "storage/playbook_format.h"
#include "storage/step_reader.h"
#include "tools/book_error.h"
#include "tools/book_files.h"
#include "tools/book_window.h"
#include "tools/json.h"
#include "tools/playbook_check.h"
#include "tools/step_report.h"
#include "tools/utf8.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_set>
#include <utility>

namespace velkaro {

namespace {

// A check box value as the file writes it: -1 and 1 both check the box.
bool checkedInFile(double value)
{
    return value == -1 || value == 1;
}

struct ListedPlay {
    PlayListEntryView entry;
    ParsedHeader header;  // of the play's own header line
};

// The play list as the open builds it, each entry with the settings of its own header
// line, read in one pass: `title` gets the first line, then `play` each entry in turn,
// valid only during the call.
void readListing(const std::string& path, const std::function<void(std::string_view)>& title,
                 const std::function<void(const ListedPlay&)>& play)
{
    LineReader reader(path);
    std::string_view line;
    reader.nextLine(line);
    title(line);
    long previousNumber = 0;
    while (reader.nextLine(line)) {
        if (!line.starts_with("-1"))
            continue;
        ListedPlay listed{playListEntryView(line, previousNumber), {}};
        applyHeaderLine(line, listed.header);
        previousNumber = listed.entry.number;
        play(listed);
    }
}

// The steps the window lists for the play, whatever a damaged header counts.
std::optional<double> listedSteps(const ParsedHeader& header)
{
    if (!header.stepCount)
        return std::nullopt;
    return static_cast<double>(listedStepCount(numberText(*header.stepCount)));
}

// The members of a play's JSON object after its name, to its closing brace. Plays mostly
// share their settings, so this is written once for a run of plays alike.
std::string settingsJson(const ParsedHeader& header)
{
    std::string text;
    auto member = [&](const char* name) {
        text += ",\n      \"";
        text += name;
        text += "\": ";
    };
    auto number = [&](const char* name, const std::optional<double>& v) {
        member(name);
        if (v)
            appendJsonNumber(text, *v);
        else
            text += "null";
    };
    auto check = [&](const char* name, const std::optional<double>& v) {
        member(name);
        text += !v ? "null" : checkedInFile(*v) ? "true" : "false";
    };
    number("steps", listedSteps(header));
    check("showDefense", header.showDefense);
    check("fullCourt", header.fullCourt);
    number("players", header.players);
    number("cones", header.cones);
    text += "\n    }";
    return text;
}

// Output is handed on in pieces of about this size: one write to the stream for each
// piece instead of several for every play.
constexpr std::size_t outputPiece = 64 * 1024;

// The document {"title": ..., "plays": [...]}, each play printed as it is read.
void printListingJson(const std::string& path, std::ostream& out)
{
    std::string text, name;
    bool first = true;
    std::optional<ParsedHeader> settingsOf;  // the header `settings` was written for
    std::string settings;
    readListing(
        path,
        [&](std::string_view title) {
            text = "{\n  \"title\": ";
            appendJsonString(text, utf8(title));
            text += ",\n  \"plays\": [";
        },
        [&](const ListedPlay& play) {
            text += std::exchange(first, false) ? "\n    {\n      \"number\": " : ",\n    {\n      \"number\": ";
            text += std::to_string(play.entry.number);
            text += ",\n      \"name\": ";
            name.clear();
            appendUtf8(name, play.entry.name);
            appendJsonString(text, name);
            if (settingsOf != play.header) {
                settings = settingsJson(play.header);
                settingsOf = play.header;
            }
            text += settings;
            if (text.size() >= outputPiece) {
                out << text;
                text.clear();
            }
        });
    out << text << (first ? "]\n}\n" : "\n  ]\n}\n");
}

// Appends `text` to `out` in a column `width` wide, aligned to its right or its left;
// longer text widens it.
void appendColumn(std::string& out, std::string_view text, std::size_t width, bool toTheRight)
{
    const std::size_t blanks = width - std::min(width, text.size());
    if (toTheRight)
        out.append(blanks, ' ');
    out += text;
    if (!toTheRight)
        out.append(blanks, ' ');
}

// The settings columns of the text listing, or their titles, with the line end.
std::string settingsColumns(std::string_view steps, std::string_view defense, std::string_view fullCourt,
                            std::string_view players, std::string_view cones)
{
    std::string text;
    text.reserve(64);  // the row's settings, grown once
    text += "  ";
    appendColumn(text, steps, 5, true);
    text += "  ";
    appendColumn(text, defense, 7, false);
    text += "  ";
    appendColumn(text, fullCourt, 10, false);
    text += "  ";
    appendColumn(text, players, 7, true);
    text += "  ";
    appendColumn(text, cones, 5, true);
    text += '\n';
    return text;
}

std::string settingsColumns(const ParsedHeader& header)
{
    auto number = [](const std::optional<double>& v) { return v ? numberText(*v) : std::string("-"); };
    auto check = [](const std::optional<double>& v) { return v ? (checkedInFile(*v) ? "yes" : "no") : "-"; };
    return settingsColumns(number(listedSteps(header)), check(header.showDefense), check(header.fullCourt),
                           number(header.players), number(header.cones));
}

// The rows of the text listing, kept until the file is read, as the name column is as
// wide as the longest name. They lie one after the other in pieces that are never
// copied as the list grows, each row's number and settings beside its name.
class ListingRows {
public:
    // `settings` points at the row's settings columns, which must outlive the rows.
    void add(long number, const std::string* settings, std::string_view name)
    {
        const std::size_t nameSize = name.size();
        const std::size_t size = sizeof number + sizeof settings + sizeof nameSize + nameSize;
        if (pieces_.empty() || pieces_.back().capacity() - pieces_.back().size() < size) {
            // A small first piece for a small playbook; huge pages only for a large one.
            const std::size_t pieceSize = std::max(size, pieces_.empty() ? firstPiece : largePiece);
            pieces_.emplace_back().reserve(pieceSize);
        }
        Piece& piece = pieces_.back();
        auto put = [&](const void* bytes, std::size_t count) {
            piece.insert(piece.end(), static_cast<const char*>(bytes), static_cast<const char*>(bytes) + count);
        };
        put(&number, sizeof number);
        put(&settings, sizeof settings);
        put(&nameSize, sizeof nameSize);
        put(name.data(), nameSize);
        longestName_ = std::max(longestName_, nameSize);
    }

    std::size_t longestName() const { return longestName_; }

    // Calls `each(number, settings, name)` for every row in order.
    template <typename Each>
    void forEach(Each each) const
    {
        for (const Piece& piece : pieces_) {
            const char* at = piece.data();
            auto take = [&](void* bytes, std::size_t count) {
                std::memcpy(bytes, at, count);
                at += count;
            };
            while (at != piece.data() + piece.size()) {
                long number;
                const std::string* settings;
                std::size_t nameSize;
                take(&number, sizeof number);
                take(&settings, sizeof settings);
                take(&nameSize, sizeof nameSize);
                each(number, *settings, std::string_view(at, nameSize));
                at += nameSize;
            }
        }
    }

private:
    using Piece = std::vector<char, LargeAllocator<char>>;
    static constexpr std::size_t firstPiece = 64 * 1024;
    static constexpr std::size_t largePiece = 2 * 1024 * 1024;
    std::vector<Piece> pieces_;
    std::size_t longestName_ = 0;
};

// The text listing. Each distinct settings column is kept once, as the plays of a
// playbook mostly share them.
void printListingText(const std::string& path, std::ostream& out)
{
    std::string title;
    ListingRows rows;
    std::unordered_set<std::string> settingsColumnsMet;
    std::optional<ParsedHeader> settingsOf;  // the header `settings` belongs to
    const std::string* settings = nullptr;
    readListing(
        path, [&](std::string_view line) { title = line; },
        [&](const ListedPlay& p) {
            if (settingsOf != p.header) {
                settings = &*settingsColumnsMet.insert(settingsColumns(p.header)).first;
                settingsOf = p.header;
            }
            rows.add(p.entry.number, settings, p.entry.name);
        });
    // Windows-1252 has one byte per character, so the widths hold after conversion.
    const size_t nameWidth = std::max<std::size_t>(4, rows.longestName());

    std::string text = utf8(title) + "\n";
    appendColumn(text, "number", 8, true);
    text += "  ";
    appendColumn(text, "name", nameWidth, false);
    text += settingsColumns("steps", "defense", "full court", "players", "cones");
    rows.forEach([&](long number, const std::string& rowSettings, std::string_view name) {
        appendColumn(text, std::to_string(number), 8, true);
        text += "  ";
        appendUtf8(text, name);
        text.append(nameWidth - name.size(), ' ');
        text += rowSettings;
        if (text.size() >= outputPiece) {
            out << text;
            text.clear();
        }
    });
    out << text;
}

} // namespace

double scaleOption(const CommandLine& line)
{
    return line.scale ? positiveNumber(*line.scale, "the scale") : 1.0;
}

int listCommand(const CommandLine& line, std::ostream& out)
{
    expectArguments(line, {"FILE"}, {"--json"});
    const std::string& path = line.operands[0];
    requireReadable(path);
    if (line.json)
        printListingJson(path, out);
    else
        printListingText(path, out);
    return 0;
}

int showCommand(const CommandLine& line, std::ostream& out)
{
    expectArguments(line, {"FILE", "PLAY", "STEP"}, {"--scale", "--json"});
    const long play = wholeNumber(line.operands[1], "PLAY");
    const long step = wholeNumberIn(line.operands[2], "STEP", 1, 32767);
    const StepReport report = loadStepReport(line.operands[0], play, step, scaleOption(line));
    out << (line.json ? stepReportJson(report).text() : stepReportText(report));
    return 0;
}

int compactCommand(const CommandLine& line, std::ostream& out)
{
    expectArguments(line, {"FILE"}, {});
    const std::string& path = line.operands[0];
    const std::string base = playbookBaseOf(path);
    requireReadable(path);
    // The list is read under the lock, so that no play another writer adds is dropped;
    // the same pass measures each play's lines.
    PlaybookRewrite rewrite(base, ".idb");
    CompactionSizes sizes;
    const PlayListFile list = readPlayList(rewrite.playbookPath(), TitleLine::Skip,
                                           [&sizes](std::string_view line, std::uint64_t) { sizes.add(line); });
    // Like the window, which leaves a playbook of fewer than two plays as it is.
    if (list.entries.size() < 2) {
        out << path << " has " << list.entries.size() << (list.entries.size() == 1 ? " play" : " plays")
            << ": nothing to regroup\n";
        return 0;
    }
    compactPlaybook(rewrite, list.title, list.entries, &sizes);
    out << "Regrouped the " << list.entries.size() << " plays of " << path << " in play-list order; the previous file is "
        << base << ".bak\n";
    return 0;
}

int moveCommand(const CommandLine& line, std::ostream& out, std::ostream& notes)
{
    expectArguments(line, {"FILE", "PLAY", "STEP", "TOKEN", "X", "Y"}, {"--auto-update", "--scale"});
    const std::string& path = line.operands[0];
    const long play = wholeNumber(line.operands[1], "PLAY");
    const long step = wholeNumberIn(line.operands[2], "STEP", 1, 32767);
    const int token = static_cast<int>(wholeNumberIn(line.operands[3], "TOKEN", 0, TokenMax));
    const long x = wholeNumberIn(line.operands[4], "X", -maxFileCoordinate, maxFileCoordinate);
    const long y = wholeNumberIn(line.operands[5], "Y", -maxFileCoordinate, maxFileCoordinate);
    const double scale = scaleOption(line);

    BookWindow book(scale);
    MainWindow& w = book.w;
    book.openPlaybook(path);
    book.selectPlay(play);
    book.selectStep(step);
    // After a load that failed on the way, the window holds something other than the file,
    // and the message it showed had no one to see it here.
    if (w.model.unreadLoads != 0)
        throw BookError("the playbook could not be read: step " + std::to_string(step) + " of play " +
                        std::to_string(play) + " was not saved");

    // Where a drop on the court leaves the token, with its number label on it.
    Image& moved = w.tokens[token];
    const double left = static_cast<double>(x) * w.model.scaleX;
    const double top = static_cast<double>(y) * w.model.scaleY;
    if (left != moved.Left || top != moved.Top)
        w.setStepChanged(true);
    moved.move(left, top);
    if (isOffensivePlayer(token))
        w.uniformLabels[token].move(left, top);
    const std::string shown = book.saveShownStep(line.autoUpdate);
    if (!shown.empty())
        notes << "velkaro-book: the save showed: " << shown << "\n";

    out << "Saved step " << step << " of play " << play << " in " << path << " with " << tokenName(token) << " at " << x
        << ", " << y << (line.autoUpdate ? ", carried into the later steps where it stood at its old place" : "")
        << "\n";
    return 0;
}

int checkCommand(const CommandLine& line, std::ostream& out)
{
    expectArguments(line, {"FILE"}, {});
    const std::string& path = line.operands[0];
    requireReadable(path);
    const long findings = checkPlaybook(
        path, [&](const Finding& finding) { out << path << ":" << finding.line << ": " << finding.text << "\n"; });
    return findings == 0 ? 0 : 1;
}

} // namespace velkaro
