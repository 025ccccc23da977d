/*
 * Changes one step of a playbook from JSON, or reports several steps, by driving a window that has
 * no screen. For an edit, the whole input is read and checked into StepChanges before the playbook
 * is opened; the step is then loaded, altered through the window's controls and saved. A report
 * goes the other way, from the controls and the model into a StepReport. Both commands depend on
 * one order: open the playbook, select the play, select the step, then call requireRead before the
 * window's contents are used.
 */
#include "tools/step_edit_command.h"

#include "model/tokens.h"
#include "storage/playbook_edits.h"
#include "tools/book_commands.h"
#include "tools/book_error.h"
#include "tools/book_files.h"
#include "tools/book_window.h"
#include "tools/json_input.h"
#include "tools/step_report.h"
#include "tools/utf8.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>

namespace velkaro {

namespace {

// What `edit` may set; null, or a field left out, keeps the value as loaded.
struct StepChanges {
    std::optional<std::string> name, notes;  // Windows-1252
    std::optional<long> stepCount;
    std::optional<bool> showDefense, fullCourt, combine;
    std::optional<int> players, cones;
    std::array<std::optional<long>, 2 * TokenCount> coordinates;  // file units: x0, y0, x1, y1 ...
    std::array<std::optional<std::string>, TokenCount> styles;
};

// A step line holds the notes and the play's name whole: longer ones would make lines no
// coach reads and every rewrite of the playbook slow.
constexpr std::size_t maxEditText = 32767;
// Far above any step's JSON, so a wrong file given as input is refused before it is read whole.
constexpr std::size_t maxJsonInput = 1 << 20;

// The fields `show --json` prints that describe the load rather than the step: accepted
// so that its output can be fed back, and left alone.
const std::set<std::string> reportOnly{"play", "step", "scale", "title", "playNotFound", "messages"};

// Being noreturn, this lets the checks below fall straight through to the code for a good value,
// with no else branch or dummy return.
[[noreturn]] void badField(const std::string& field, const std::string& wanted)
{
    throw BookError("the JSON field " + field + " must be " + wanted);
}

// JSON numbers arrive as doubles, so wholeness is tested by comparing with the floor: 3.0 passes,
// 2.5 fails because its floor is 2. A NaN fails that comparison too, and an infinity fails the
// range.
long wholeIn(const JsonValue& value, const std::string& field, long low, long high)
{
    const double number = value.number;
    if (value.type != JsonValue::Type::Number || number != std::floor(number) || number < static_cast<double>(low) ||
        number > static_cast<double>(high))
        badField(field, "a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    // The cast has to follow the range test, since converting a double that does not fit a long is
    // undefined.
    return static_cast<long>(number);
}

bool flag(const JsonValue& value, const std::string& field)
{
    if (value.type != JsonValue::Type::Bool)
        badField(field, "true, false or null");
    return value.boolean;
}

std::string text(const JsonValue& value, const std::string& field)
{
    if (value.type != JsonValue::Type::String)
        badField(field, "a text or null");
    // The length is measured after conversion, because Windows-1252 takes one byte per character:
    // an "é" is two bytes in the UTF-8 input but counts as one against maxEditText.
    std::string converted = cp1252FromUtf8(value.text);
    if (converted.size() > maxEditText)
        badField(field, "at most " + std::to_string(maxEditText) + " characters long");
    return converted;
}

// A list of one entry per token.
const std::vector<JsonValue>& perToken(const JsonValue& value, const std::string& field)
{
    // The exact length matters beyond the message: callers use the list's index directly on arrays
    // of TokenCount entries, so a longer list would write past their end.
    if (value.type != JsonValue::Type::Array || value.items.size() != TokenCount)
        badField(field, "a list of " + std::to_string(TokenCount) + " entries or null");
    // This is a reference into the JSON value, valid only as long as the parsed document is.
    return value.items;
}

StepChanges parseChanges(const std::string& bytes)
{
    // The document stays in a local for the whole function because the loop's names and values,
    // and the lists perToken returns, all refer into it.
    const JsonValue document = parseJson(bytes);
    if (document.type != JsonValue::Type::Object)
        throw BookError("the JSON input must be an object");
    StepChanges changes;
    for (const auto& [field, value] : document.members) {
        // Null is tested before the name, so a field holding null is passed over whatever it is
        // called.
        if (value.isNull() || reportOnly.contains(field))
            continue;
        if (field == "name")
            changes.name = text(value, field);
        else if (field == "notes")
            changes.notes = text(value, field);
        else if (field == "stepCount")
            changes.stepCount = wholeIn(value, field, 1, maxStepCount);
        else if (field == "showDefense")
            changes.showDefense = flag(value, field);
        else if (field == "fullCourt")
            changes.fullCourt = flag(value, field);
        else if (field == "combineWithNextStep")
            changes.combine = flag(value, field);
        else if (field == "players")
            changes.players = static_cast<int>(wholeIn(value, field, 0, 5));
        else if (field == "cones")
            changes.cones = static_cast<int>(wholeIn(value, field, 0, 10));
        else if (field == "positions") {
            const std::vector<JsonValue>& places = perToken(value, field);
            for (std::size_t i = 0; i < places.size(); ++i) {
                // A null pair leaves both coordinates unset; inside a pair, a null x or y leaves
                // just that one unset, so [null, 120] moves a token vertically only.
                if (places[i].isNull())
                    continue;
                if (places[i].type != JsonValue::Type::Array || places[i].items.size() != 2)
                    badField(field, "a list of [x, y] pairs, each x, y or pair null");
                // Pairs are flattened into the file's order: the y of token 3 goes to 2 * 3 + 1 =
                // 7.
                for (std::size_t c = 0; c < 2; ++c) {
                    if (!places[i].items[c].isNull())
                        changes.coordinates[2 * i + c] =
                            wholeIn(places[i].items[c], field, -maxFileCoordinate, maxFileCoordinate);
                }
            }
        } else if (field == "styles") {
            const std::vector<JsonValue>& styles = perToken(value, field);
            for (std::size_t i = 0; i < styles.size(); ++i) {
                if (!styles[i].isNull())
                    changes.styles[i] = sanitizeNotes(text(styles[i], field));
            }
        } else {
            // Refusing unknown names makes a misspelt field an error instead of a change that
            // silently does not happen.
            throw BookError("the JSON field " + field + " is not one edit can set");
        }
    }
    return changes;
}

std::string readJsonInput(const std::string& source)
{
    // The stream is declared outside the if because the reference below may be bound to it; for
    // "-" it stays unopened and std::cin is read.
    std::ifstream file;
    if (source != "-") {
        file.open(source, std::ios::binary);
        if (!file)
            throw BookError("cannot read " + source + ": " + std::strerror(errno));
    }
    std::istream& in = source == "-" ? std::cin : file;
    // One byte more than allowed tells a longer input apart without reading it all.
    std::string bytes(maxJsonInput + 1, '\0');
    // Reaching the end early sets the stream's fail state, which is expected here and not an
    // error. The count from gcount decides instead: 10 bytes of input shrink the buffer to 10,
    // while a full buffer of maxJsonInput + 1 bytes means the input is too long.
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > maxJsonInput)
        throw BookError("the JSON input is larger than " + std::to_string(maxJsonInput) + " bytes");
    return bytes;
}

// Puts the changes into the window as a coach's clicks and drags would.
void applyChanges(MainWindow& w, const StepChanges& changes)
{
    // As typed into the play box: the save writes it into every line of the play.
    if (changes.name) {
        // The caption is set before changed() is called, so whatever that call runs finds the new
        // name in the box.
        w.playBox.Caption = *changes.name;
        w.playBox.changed();
    }
    // The window keeps its step count as text, hence the conversion from the number.
    if (changes.stepCount)
        w.setStepCount(trimmedNumber(*changes.stepCount));
    if (changes.showDefense)
        w.showDefenseBox.setValue(*changes.showDefense ? Checked : 0);
    if (changes.fullCourt)
        w.fullCourtBox.setValue(*changes.fullCourt ? Checked : 0);
    // The count itself is the list index, for players as for cones, which is why parseChanges
    // limits them to 0 to 5 and 0 to 10.
    if (changes.players)
        w.playersBox.setListIndex(*changes.players);
    if (changes.cones)
        w.conesBox.setListIndex(*changes.cones);
    if (changes.notes)
        w.notesBox.setText(*changes.notes);
    if (changes.combine)
        w.combineBox.setValue(*changes.combine ? Checked : 0);
    for (int i = 0; i <= TokenMax; ++i) {
        const auto row = static_cast<std::size_t>(i);
        if (changes.styles[row])
            w.model.details[row].style = *changes.styles[row];
        Image& token = w.tokens[i];
        // Token 2 has its x at index 4 and its y at index 5.
        const std::optional<long> x = changes.coordinates[2 * row], y = changes.coordinates[2 * row + 1];
        // A given coordinate is scaled from file units to the court, so 100 at a scaleX of 1.5
        // becomes 150. One not given falls back to where the token stands, so the move below keeps
        // it in place on that axis.
        const double left = x ? static_cast<double>(*x) * w.model.scaleX : token.Left;
        const double top = y ? static_cast<double>(*y) * w.model.scaleY : token.Top;
        token.move(left, top);
        // A player's number is a separate label and has to be moved to the same corner, or it
        // would stay behind at the old place.
        if (isOffensivePlayer(i))
            w.uniformLabels[i].move(left, top);
    }
    // Marked even when the input sets nothing, as the load before it left the step marked
    // unchanged.
    w.setStepChanged(true);
}

// The window's state after a load, as `show` reports it.
StepReport reportOfWindow(BookWindow& book, long play, long step, double scale, std::size_t messagesBefore)
{
    MainWindow& w = book.w;
    StepReport report;
    report.play = play;
    report.step = step;
    report.scale = scale;
    report.title = w.playbookTitle();
    report.playNotFound = w.playNotFound;
    // The count is held as label text, so val turns it back into a number.
    report.stepCount = val(w.stepCount());
    report.showDefense = w.showDefenseBox.value() == Checked;
    report.fullCourt = w.fullCourtBox.value() == Checked;
    report.players = w.playersBox.listIndex();
    report.cones = w.conesBox.listIndex();
    report.notes = w.notesBox.text();
    for (std::size_t c = 0; c < report.coordinates.size(); ++c) {
        // Places come from the model's stepPlaces, which the load fills, not from the token
        // controls. Two entries share a token: c = 7 is token 3, and being odd it is the y, taken
        // back to file units with scaleY.
        const Place& place = w.model.stepPlaces[c / 2];
        report.coordinates[c] = c % 2 == 0 ? toFileUnits(place.left, w.model.scaleX) : toFileUnits(place.top, w.model.scaleY);
    }
    for (int i = 0; i <= TokenMax; ++i)
        report.styles[static_cast<std::size_t>(i)] = w.model.details[static_cast<std::size_t>(i)].style;
    report.combine = w.combineBox.value() == Checked;
    // One window serves several loads, so only messages from messagesBefore onward belong to this
    // report.
    report.messages = book.messagesFrom(messagesBefore);
    return report;
}

// applyLoadedPlayStep raises unreadLoads when a read yields no contents or breaks off. Without
// this check an edit could go on to save leftovers from an earlier state over the step.
void requireRead(const MainWindow& w, long play, long step)
{
    // After a load that failed on the way, the window holds something other than the file.
    if (w.model.unreadLoads != 0)
        throw BookError("the playbook could not be read at step " + std::to_string(step) + " of play " +
                        std::to_string(play));
}

} // namespace

int editStepCommand(const CommandLine& line, std::ostream& out, std::ostream& notes)
{
    expectArguments(line, {"FILE", "PLAY", "STEP"}, {"--json-in", "--auto-update", "--scale"});
    if (!line.jsonIn)
        throw BookError("edit needs --json-in F, or --json-in - for standard input");
    const std::string& path = line.operands[0];
    const long play = wholeNumber(line.operands[1], "PLAY");
    const long step = wholeNumberIn(line.operands[2], "STEP", 1, maxStepCount);
    const double scale = scaleOption(line);
    requireReadable(path);
    // Parsing comes before the window is made, so a mistake in the JSON ends the command with the
    // playbook not yet opened for editing.
    const StepChanges changes = parseChanges(readJsonInput(*line.jsonIn));

    BookWindow book(scale);
    book.openPlaybook(path);
    book.selectPlay(play);
    book.selectStep(step);
    requireRead(book.w, play, step);
    // Changes must follow the load of the step, which sets the same controls and would overwrite
    // them.
    applyChanges(book.w, changes);
    const std::string shown = book.saveShownStep(line.autoUpdate);
    if (!shown.empty())
        notes << "velkaro-book: the save showed: " << shown << "\n";
    out << path << ": saved step " << step << " of play " << play
        << (line.autoUpdate ? ", moved tokens carried into the later steps where they stood at their old places" : "")
        << "\n";
    return 0;
}

int showStepsCommand(const CommandLine& line, std::ostream& out)
{
    // The list of names is made as long as the operand list, leaving the count to the parity test
    // below. FILE plus pairs is always odd: 5 operands are two pairs, while none at all or 4 are
    // refused, so operands[0] exists afterwards.
    expectArguments(line, std::vector<std::string_view>(line.operands.size(), "PLAY STEP"), {"--scale", "--json"});
    if (line.operands.size() % 2 == 0)
        throw BookError("show takes FILE and then PLAY STEP pairs");
    const std::string& path = line.operands[0];
    const double scale = scaleOption(line);
    BookWindow book(scale);
    book.openPlaybook(path);
    Json::Array reports;
    for (std::size_t i = 1; i < line.operands.size(); i += 2) {
        const long play = wholeNumber(line.operands[i], "PLAY");
        const long step = wholeNumberIn(line.operands[i + 1], "STEP", 1, maxStepCount);
        // Counted before the play is selected, so that messages from choosing the play are
        // reported along with those from choosing the step.
        const std::size_t before = book.platform.messages.size();
        book.selectPlay(play);
        book.selectStep(step);
        requireRead(book.w, play, step);
        const StepReport report = reportOfWindow(book, play, step, scale, before);
        // Text goes out pair by pair, so reports before a failing pair have already been printed.
        // JSON is gathered into one array and written at the end, so a failure leaves no
        // half-written array.
        if (line.json)
            reports.push_back(stepReportJson(report));
        else
            out << stepReportText(report) << "\n";
    }
    if (line.json)
        out << Json(reports).text();
    return 0;
}

} // namespace velkaro
