#pragma once

// The tool's command line: a command, its operands and the options it allows.

#include "platform/court_scene.h"

#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro {

struct CommandLine {
    std::string command;
    std::vector<std::string> operands;
    bool json = false;
    bool autoUpdate = false;
    bool uniformNumbers = false;
    bool paper = false, courtColours = false, noCaption = false;
    std::optional<std::string> scale, output, paths, width, jsonIn, fps, framesPerMove, player;
    std::set<std::string> optionsGiven;  // as typed: "--json", "-o"
};

// Splits argv after the program name. Operands may start with "-" (a negative play
// number); only the known option names are options. Throws BookError.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// Throws BookError unless exactly `operands` operands and only `allowed` options were given.
void expectArguments(const CommandLine& line, const std::vector<std::string_view>& operandNames,
                     std::initializer_list<std::string_view> allowed);

// What --no-caption and --player N ask of a hand-out. Throws BookError.
HandoutOptions handoutOptions(const CommandLine& line);

// A whole number written in decimal; throws BookError naming `what`.
long wholeNumber(const std::string& text, std::string_view what);
// A whole number within [low, high].
long wholeNumberIn(const std::string& text, std::string_view what, long low, long high);
// A finite number above 0.
double positiveNumber(const std::string& text, std::string_view what);

// The text printed by --help.
const char* usageText();
// The line printed by --version.
std::string versionText();

} // namespace velkaro
