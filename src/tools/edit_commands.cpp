/*
 * Runs an authoring command by looking its name up in a table of functions, each of which checks
 * its operands, calls a playbook edit function and returns a sentence on the outcome. editCommand
 * resolves FILE first and prints only after the function has returned, so a command that throws
 * prints nothing here. Steps count from 1 on the command line and in messages but from 0 in the
 * edit functions. Names are converted to Windows-1252 on the way in and back to UTF-8 for the
 * messages.
 */
#include "tools/edit_commands.h"

#include "model/tokens.h"
#include "storage/playbook_edits.h"
#include "tools/book_error.h"
#include "tools/book_files.h"
#include "tools/utf8.h"

#include <functional>
#include <limits>
#include <map>

namespace velkaro {

namespace {

// The path is FILE as typed, used for the readability check and the message; the base derived from
// it is what the edit functions take.
struct Target {
    std::string path, base;
};

// FILE, checked to be a readable playbook.
Target playbookOperand(const CommandLine& line)
{
    // Reads operand 0 without a check of its own, so the caller must have made sure there is one.
    Target target{line.operands[0], playbookBaseOf(line.operands[0])};
    requireReadable(target.path);
    return target;
}

// A play number is passed on as typed, without the shift from 1 to 0 that steps get.
long playOperand(const CommandLine& line, std::size_t index)
{
    return wholeNumber(line.operands[index], "PLAY");
}

// A step operand counted from 1, as an index from 0.
long stepOperand(const CommandLine& line, std::size_t index, std::string_view what)
{
    // Typed 3 becomes index 2. The upper limit is the general maxStepCount, not the number of
    // steps in the play at hand.
    return wholeNumberIn(line.operands[index], what, 1, maxStepCount) - 1;
}

// Names are typed in UTF-8; the playbook holds Windows-1252.
std::string nameOperand(const std::string& text)
{
    return cp1252FromUtf8(text);
}

std::string steps(long count)
{
    return std::to_string(count) + (count == 1 ? " step" : " steps");
}

std::string quotedName(const std::string& cp1252)
{
    return "\"" + utf8(cp1252) + "\"";
}

using Verb = std::function<std::string(const CommandLine&, const Target&)>;

const std::map<std::string, Verb, std::less<>>& verbs()
{
    // Built on the first call and kept. isEditCommand and editCommand both read this table, so an
    // entry added here is recognised and runnable at once.
    static const std::map<std::string, Verb, std::less<>> table{
        {"new-play",
         [](const CommandLine& line, const Target& file) {
             // The names fix how many operands are required, FILE included, so this check must
             // come before operands are read by index. The empty last list allows no options.
             expectArguments(line, {"FILE", "NAME"}, {});
             // The settings and places the window shows before any play is chosen.
             NewPlaySettings settings;
             settings.name = nameOperand(line.operands[1]);
             // The places are indexed in step with TokenDesigns, so the settings must hold at
             // least as many; the casts to long drop any fraction.
             for (std::size_t i = 0; i < TokenDesigns.size(); ++i) {
                 settings.x[i] = static_cast<long>(TokenDesigns[i].left);
                 settings.y[i] = static_cast<long>(TokenDesigns[i].top);
             }
             const EditOutcome done = newPlay(file.base, settings);
             // The edit receives the name as converted, while the message shows it after
             // sanitizeNotes.
             return "created play " + std::to_string(done.playNumber) + " " +
                    quotedName(sanitizeNotes(settings.name)) + " with 1 step";
         }},
        {"add-step",
         [](const CommandLine& line, const Target& file) {
             expectArguments(line, {"FILE", "PLAY"}, {});
             const EditOutcome done = addStep(file.base, playOperand(line, 1));
             // The outcome's step is an index from 0, so index 4 is reported as step 5.
             return "added step " + std::to_string(done.step + 1) + " to play " + std::to_string(done.playNumber) +
                    ", which now has " + steps(done.stepCount);
         }},
        {"insert-step",
         [](const CommandLine& line, const Target& file) {
             expectArguments(line, {"FILE", "PLAY", "STEP"}, {});
             // Both operands are converted before the edit function is entered, so one that does
             // not parse stops the command before the edit begins.
             const EditOutcome done = insertStepAfter(file.base, playOperand(line, 1), stepOperand(line, 2, "STEP"));
             return "inserted step " + std::to_string(done.step + 1) + " into play " +
                    std::to_string(done.playNumber) + ", which now has " + steps(done.stepCount);
         }},
        {"delete-step",
         [](const CommandLine& line, const Target& file) {
             expectArguments(line, {"FILE", "PLAY", "STEP"}, {});
             const EditOutcome done = deleteStep(file.base, playOperand(line, 1), stepOperand(line, 2, "STEP"));
             return "deleted step " + line.operands[2] + " of play " + std::to_string(done.playNumber) +
                    ", which now has " + steps(done.stepCount);
         }},
        {"move-step",
         [](const CommandLine& line, const Target& file) {
             expectArguments(line, {"FILE", "PLAY", "STEP", "TO"}, {});
             // Both steps are shifted to indices: moving step 3 to 1 passes 2 and 0.
             const EditOutcome done = moveStep(file.base, playOperand(line, 1), stepOperand(line, 2, "STEP"),
                                               stepOperand(line, 3, "TO"));
             return "moved step " + line.operands[2] + " of play " + std::to_string(done.playNumber) + " to step " +
                    std::to_string(done.step + 1) + "; the play has " + steps(done.stepCount);
         }},
        {"rename",
         [](const CommandLine& line, const Target& file) {
             expectArguments(line, {"FILE", "PLAY", "NAME"}, {});
             const std::string name = nameOperand(line.operands[2]);
             const EditOutcome done = renamePlay(file.base, playOperand(line, 1), name);
             return "renamed play " + std::to_string(done.playNumber) + " " + quotedName(sanitizeNotes(name)) +
                    "; it has " + steps(done.stepCount);
         }},
        {"duplicate-play",
         [](const CommandLine& line, const Target& file) {
             // expectArguments accepts one exact count, so the optional NAME needs two calls.
             // Three or more operands are held to three, which refuses a fourth; fewer are held to
             // two, so a missing PLAY is not reported as a missing NAME.
             if (line.operands.size() >= 3)
                 expectArguments(line, {"FILE", "PLAY", "[NAME]"}, {});
             else
                 expectArguments(line, {"FILE", "PLAY"}, {});
             const long play = playOperand(line, 1);
             // An absent name is passed as nullopt, which keeps it distinct from a name typed as
             // empty text.
             const std::optional<std::string> name =
                 line.operands.size() == 3 ? std::optional(nameOperand(line.operands[2])) : std::nullopt;
             const EditOutcome done = duplicatePlay(file.base, play, name);
             // The typed number is the source, and the outcome's number is the copy.
             return "copied play " + std::to_string(play) + " as play " + std::to_string(done.playNumber) +
                    " with " + steps(done.stepCount);
         }},
        {"delete-play",
         [](const CommandLine& line, const Target& file) {
             expectArguments(line, {"FILE", "PLAY"}, {});
             const EditOutcome done = deletePlay(file.base, playOperand(line, 1));
             return "deleted play " + std::to_string(done.playNumber);
         }},
        {"mirror",
         [](const CommandLine& line, const Target& file) {
             expectArguments(line, {"FILE", "PLAY"}, {});
             const EditOutcome done = mirrorPlay(file.base, playOperand(line, 1));
             return "mirrored play " + std::to_string(done.playNumber) + " left to right in its " +
                    steps(done.stepCount);
         }},
        {"move-play",
         [](const CommandLine& line, const Target& file) {
             expectArguments(line, {"FILE", "PLAY", "POSITION"}, {});
             // The lower limit of 1 keeps position - 1 from falling below 0. The position is a
             // place in the play list, separate from the play number: play 12 may become number 3.
             const long position = wholeNumberIn(line.operands[2], "POSITION", 1, std::numeric_limits<long>::max());
             const EditOutcome done = movePlay(file.base, playOperand(line, 1), position - 1);
             return "play " + std::to_string(done.playNumber) + " is now number " + line.operands[2] +
                    " in the play list";
         }},
    };
    return table;
}

} // namespace

bool isEditCommand(const std::string& command)
{
    return verbs().contains(command);
}

int editCommand(const CommandLine& line, std::ostream& out)
{
    if (line.operands.empty())
        throw BookError(line.command + " needs a FILE");
    const Target file = playbookOperand(line);
    // FILE has been checked by now, so an unreadable file is reported before a wrong operand
    // count. at() throws std::out_of_range for a name outside the table, so callers should ask
    // isEditCommand first.
    const std::string done = verbs().at(line.command)(line, file);
    out << file.path << ": " << done << "\n";
    return 0;
}

} // namespace velkaro
