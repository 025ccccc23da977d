#pragma once

// Finding and reading the header and one step of a play in a playbook file, without
// touching anything else: the caller applies the results to the model and the controls.

#include "platform/text_file.h"
#include "storage/playbook_format.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro {

class PlayIndex;

struct PlayStepLines {
    std::string title;                 // the first line; empty for an empty file
    std::vector<std::string> headers;  // every header-key line read before the step line, in file order
    std::optional<std::string> step;   // the first line with the step key
};

// The file opened but broke off while being read: what was read before the error.
struct PlayStepReadError : FileError {
    PlayStepReadError(const FileError& cause, PlayStepLines linesRead, bool titleWasRead);
    PlayStepLines read;
    bool titleRead;  // false: the error came with the first line
};

// Takes the lines below the title one by one, in file order, keeping what readPlayStep
// returns; for a reader that needs more of the same pass.
class PlayStepScan {
public:
    PlayStepScan(long playNumber, long stepIndex);
    // True once the step line was taken: later lines change nothing.
    bool take(std::string_view line);
    PlayStepLines lines;

private:
    std::string wantedHeader_, wantedStep_;
};

// Streams `path` from its second line, collecting the lines with the header key and
// stopping at the first line with the step key. Each header line read is applied in turn,
// so a later duplicate overrides an earlier one field by field (parseHeader folds them).
// With stepIndex -1 both keys are equal: the first such line is a header and the step.
// Throws FileError when the file cannot be opened, PlayStepReadError when it cannot be read.
// With an index that knows the file, only the play's stretch of it is read, to the same result.
PlayStepLines readPlayStep(const std::string& path, long playNumber, long stepIndex, const PlayIndex* index = nullptr);

// The first line of each step of play `playNumber` with an index from `first` to `last`,
// by index; steps without a line are left out. One pass over the file (over the play's
// stretch of it, with an index that knows the file); throws FileError.
std::map<long, std::string> readStepLines(const std::string& path, long playNumber, long first, long last,
                                          const PlayIndex* index = nullptr);

// The play settings a header sets. A field exists only when the separator after it is
// present and the first missing one ends the header; players and cones then take 5 and 0.
// Everything stays unset when no header line was read.
struct ParsedHeader {
    std::optional<double> stepCount, showDefense, fullCourt, players, cones;
    bool operator==(const ParsedHeader&) const = default;
};

// How many entries the step list gets for a play whose step count reads `stepCount`:
// at least the first step, and no more than step indexes can address (a damaged count).
long listedStepCount(std::string_view stepCount);

inline constexpr double defaultPlayers = 5;
inline constexpr double defaultCones = 0;

// A setting as the window's controls take it: a 16-bit whole number. Throws
// std::out_of_range beyond that.
int settingNumber(double value);

// A check box value (0, 1 or 2) from its file value, where -1 stands for a set box.
// Throws std::out_of_range for any other value.
int checkBoxValue(double fileValue);

// Applies one header line over what earlier header lines of the same play set.
void applyHeaderLine(std::string_view line, ParsedHeader& header);

// The settings after applying `lines` in order.
ParsedHeader parseHeader(const std::vector<std::string>& lines);

struct ParsedStep {
    std::string notes;
    std::array<std::optional<double>, 2 * fileTokenCount> coords;  // x0, y0, x1, y1 ... in file units; unset keeps the previous place
    std::array<std::string, fileTokenCount> styles;                 // numeric value as text: "05" -> "5", "" -> "0"
    bool combine = false;
};

// The contents of a step line. The first five fields take the rest of the line when their
// separator is missing; coordinates are read while the rest of the line is not empty.
ParsedStep parseStep(std::string_view line);

} // namespace velkaro
