/*
 * Turns the argument list into a CommandLine and checks it in stages. parseCommandLine sorts
 * arguments into the command, operands and options without knowing which command takes what;
 * expectArguments then holds the result against one command's operands and options. Option values
 * stay text until a command asks for them, when wholeNumber, wholeNumberIn and positiveNumber
 * convert them. Each refusal is a BookError whose text names the argument at fault. The help and
 * version texts are at the end.
 */
#include "tools/command_line.h"

#include "platform/version.h"
#include "tools/book_error.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace velkaro {

namespace {

// An option must be in one of these two sets to be recognised; parseCommandLine refuses other
// arguments that start with a dash, unless a digit follows it.
const std::set<std::string_view> flagOptions{"--json", "--auto-update", "--uniform-numbers", "--paper",
                                             "--court-colours", "--no-caption"};
const std::set<std::string_view> valueOptions{"--scale", "-o", "--paths", "--width", "--json-in", "--fps",
                                              "--frames-per-move", "--player"};

bool isOption(std::string_view argument)
{
    return flagOptions.contains(argument) || valueOptions.contains(argument);
}

// FIRST-LAST as --paths of render takes it, or something that was meant as one.
bool isStepRange(std::string_view argument)
{
    // Only the first character counts: "2-4" and a mistyped "2-x" both pass and are kept as the
    // value, while "--fps", "book.sit" or the empty text used at the end of the arguments do not.
    return !argument.empty() && std::isdigit(static_cast<unsigned char>(argument[0]));
}

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

} // namespace

// Walks the arguments once, left to right; options and operands may be mixed. For example, "render
// a.sit 3 2 -o b.png" gives the command render, the operands a.sit, 3 and 2, and the output b.png.
// The command name is taken as it comes and not checked here.
CommandLine parseCommandLine(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        throw BookError("no command given; run velkaro-book --help for the commands");
    CommandLine line;
    line.command = arguments[0];
    bool optionsEnded = false;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;  // a file may be named like an option
            continue;
        }
        // This comes after the test for "--", so only the first one is swallowed; a second one
        // becomes an operand like whatever else follows.
        if (optionsEnded) {
            line.operands.push_back(argument);
            continue;
        }
        if (!isOption(argument)) {
            // A lone "-" and negative numbers such as "-3" are operands, so coordinates need no
            // "--" before them. A dash followed by anything but a digit is taken for a mistyped
            // option.
            if (argument.size() > 1 && argument[0] == '-' && !std::isdigit(static_cast<unsigned char>(argument[1])))
                throw BookError("unknown option " + argument);
            line.operands.push_back(argument);
            continue;
        }
        // insert reports false when the option is already in the set. The same set is what
        // expectArguments later checks, so options are recorded here before their values are read.
        if (!line.optionsGiven.insert(argument).second)
            throw BookError("option " + argument + " is given twice");
        // A flag without a branch of its own in this chain would reach the last else and consume
        // the next argument as a value.
        if (argument == "--json")
            line.json = true;
        else if (argument == "--auto-update")
            line.autoUpdate = true;
        else if (argument == "--uniform-numbers")
            line.uniformNumbers = true;
        else if (argument == "--paper")
            line.paper = true;
        else if (argument == "--court-colours")
            line.courtColours = true;
        else if (argument == "--no-caption")
            line.noCaption = true;
        else if (argument == "--paths" && !isStepRange(i + 1 < arguments.size() ? arguments[i + 1] : "")) {
            // The index is not advanced, so the argument after --paths is parsed in its own right.
            // In "--paths --fps 12", paths becomes present but empty and --fps is handled on the
            // next round; in "--paths 2-4" the range is consumed below as a value.
            line.paths = "";  // animate's --paths takes no range
        } else {
            if (i + 1 == arguments.size())
                throw BookError("option " + argument + " needs a value");
            // Advancing the index keeps the value from being parsed again. It is taken whatever it
            // looks like, so "--json-in -" works, and a value may start with a dash.
            const std::string& value = arguments[++i];
            // The closing else stores into width whatever value option is not named above it, so a
            // new entry in valueOptions needs its own branch here.
            if (argument == "--scale")
                line.scale = value;
            else if (argument == "-o")
                line.output = value;
            else if (argument == "--paths")
                line.paths = value;
            else if (argument == "--json-in")
                line.jsonIn = value;
            else if (argument == "--fps")
                line.fps = value;
            else if (argument == "--frames-per-move")
                line.framesPerMove = value;
            else if (argument == "--player")
                line.player = value;
            else
                line.width = value;
        }
    }
    return line;
}

// Compares the parsed line with what one command accepts. Options are checked before operands, so
// a misplaced option is reported first. Of the operands only the number is compared; their names
// serve the message.
void expectArguments(const CommandLine& line, const std::vector<std::string_view>& operandNames,
                     std::initializer_list<std::string_view> allowed)
{
    for (const std::string& option : line.optionsGiven) {
        bool known = false;
        for (std::string_view a : allowed)
            known = known || a == option;
        if (!known)
            throw BookError("option " + option + " does not apply to " + line.command);
    }
    if (line.operands.size() != operandNames.size()) {
        std::string expected;
        for (std::string_view name : operandNames)
            expected += " " + std::string(name);
        // With the names FILE, PLAY and NAME and two operands for rename, this reads "rename takes
        // FILE PLAY NAME, 2 given".
        throw BookError(line.command + " takes" + (expected.empty() ? " no operands" : expected) + ", " +
                        std::to_string(line.operands.size()) + " given");
    }
}

HandoutOptions handoutOptions(const CommandLine& line)
{
    HandoutOptions options;
    options.caption = !line.noCaption;
    // Without --player the field keeps the default of HandoutOptions. The range of 1 to 5 makes
    // the cast to int lossless.
    if (line.player)
        options.player = static_cast<int>(wholeNumberIn(*line.player, "the player of --player", 1, 5));
    return options;
}

// Takes decimal digits with an optional leading minus and nothing else: from_chars skips no blanks
// and accepts no plus sign.
long wholeNumber(const std::string& text, std::string_view what)
{
    long value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // Text left over, as in "12x", shows in ptr stopping short of the end; a number too large for
    // long shows in ec.
    if (text.empty() || result.ec != std::errc() || result.ptr != end)
        throw BookError(std::string(what) + " must be a whole number, not " + quoted(text));
    return value;
}

// Both bounds are allowed values. The text is shown without quotes because it has already been
// read as a number.
long wholeNumberIn(const std::string& text, std::string_view what, long low, long high)
{
    const long value = wholeNumber(text, what);
    if (value < low || value > high)
        throw BookError(std::string(what) + " must be from " + std::to_string(low) + " to " + std::to_string(high) +
                        ", not " + text);
    return value;
}

double positiveNumber(const std::string& text, std::string_view what)
{
    double value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // from_chars also reads "inf" and "nan", and nan would slip past the comparison with zero,
    // hence isfinite. "0.5" and "1e2" pass; "0", "-2" and "3px" do not.
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value) || value <= 0)
        throw BookError(std::string(what) + " must be a number above 0, not " + quoted(text));
    return value;
}

const char* usageText()
{
    // The raw string is shown exactly as typed here, line breaks and indentation included. The
    // parser does not read it, so a changed option or command has to be changed here as well.
    return R"(velkaro-book: a command-line companion to Velkaro's playbook files (.sit)

  velkaro-book list FILE [--json]
      the plays in play-list order with their step counts and settings
  velkaro-book show FILE PLAY STEP [--scale S] [--json]
      what loading step STEP (from 1) of play number PLAY puts into the window
  velkaro-book show FILE PLAY STEP PLAY STEP ... [--scale S] [--json]
      the steps chosen one after another in one window; --json prints a list
  velkaro-book compact FILE
      regroups the playbook play by play, as switching playbooks does (FILE.bak kept)
  velkaro-book move FILE PLAY STEP TOKEN X Y [--auto-update] [--scale S]
      puts token TOKEN (0-20) at file position X, Y and saves the step as the window does
  velkaro-book edit FILE PLAY STEP --json-in F|- [--auto-update] [--scale S]
      sets the play's name and the fields show --json prints from the JSON object in F
      (- reads standard input; null keeps a value as loaded) and saves as the window does
  velkaro-book check FILE
      lines the readers skip or that would break; exit status 1 when there are any
  velkaro-book render FILE PLAY STEP -o OUT.png|.svg|.pdf [--paths FIRST-LAST] [--width PX]
                      [--uniform-numbers] [--paper] [--no-caption] [--player N]
      a picture of the court with the tokens of the step, and the paths of a step range
      (N-N: the moves into step N); --paper: a white court with dark markings; under the
      court a caption with the play's name, the step and its notes (--no-caption: none);
      --player N (1-5): player N's paths in red and his token ringed, the rest faded, his
      moves in the caption (with the moves into the step when --paths is not given)
  velkaro-book print FILE -o OUT.pdf [--court-colours] [--no-caption] [--player N]
      a printable playbook on white courts: a title page, then each play with a picture
      of every step and under it the play's name, the step and its notes (--no-caption:
      the pictures alone); --player N: player N's own printout, as render draws it
  velkaro-book animate FILE PLAY -o OUT.gif|OUT.mp4 [--width PX] [--fps N] [--paths]
                       [--uniform-numbers] [--frames-per-move F] [--paper] [--no-caption]
                       [--player N]
      the play as the window animates it, the first step held a second before it starts
      and the last held at the end; --paths draws each move's paths; under the court the
      play's name, the step being played and its notes (--no-caption: none); --player N:
      each move's paths with player N's in red, as render draws them
  velkaro-book page FILE PLAY|all -o OUT.html [--uniform-numbers] [--frames-per-move F]
                    [--player N]
      one web page for phones and browsers that plays the play (all: every play, with
      an index) with the paths of each step, its notes, and buttons to step through it;
      a tap on a number shows that player's view as render --player draws it (--player N:
      the page opens on player N's view)

Changing plays (each is one rewrite of FILE, the previous file kept as FILE.bak):
  velkaro-book new-play FILE NAME          a play of one step, the tokens at their start places
  velkaro-book add-step FILE PLAY          a copy of the last step as a new last step
  velkaro-book insert-step FILE PLAY STEP  a copy of step STEP right after it
  velkaro-book delete-step FILE PLAY STEP  the later steps move up; a play keeps one step
  velkaro-book move-step FILE PLAY STEP TO step STEP becomes step TO
  velkaro-book rename FILE PLAY NAME
  velkaro-book duplicate-play FILE PLAY [NAME]   a copy under a new number, named NAME
                                                 or the play's name and (copy)
  velkaro-book delete-play FILE PLAY
  velkaro-book mirror FILE PLAY            every step reflected left to right
  velkaro-book move-play FILE PLAY POSITION      the play's place in the play list, from 1

PLAY is a play number as `list` shows it; STEP counts from 1. "--" ends the options:
what follows are operands, also when they start with "-". Errors exit with status 2.

  velkaro-book --help      this text
  velkaro-book --version   the version
)";
}

std::string versionText()
{
    // Ends with a newline, as the usage text does, so both can be written out as they stand.
    return std::string("velkaro-book ") + velkaroVersion() + "\n";
}

} // namespace velkaro
