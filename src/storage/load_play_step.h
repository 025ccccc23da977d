#pragma once

// Reads what loading a step takes from a playbook file: the play's header and one step,
// and the messages the load shows on the way. The window applies the result.

#include "storage/step_reader.h"

#include <optional>
#include <string>
#include <vector>

namespace velkaro {

// What the file holds for the play and the step, each field absent where it holds none.
struct PlayStepContents {
    std::string title;               // the first line; empty for an empty file
    ParsedHeader header;
    std::optional<ParsedStep> step;  // absent when the step has no line in the file
};

struct LoadedPlayStep {
    std::vector<std::string> messages;  // in the order the load shows them
    bool opened = false;                // false: the file could not be opened, the load ends there
    std::optional<PlayStepContents> contents;  // absent when the file was not read at all
    bool brokenOff = false;  // the read stopped at an error: contents hold what came before it
};

// The contents the lines give.
PlayStepContents playStepContents(PlayStepLines lines);

// The header of play `playNumber` and its step `stepIndex` (-1: the header only).
// Throws FileError when the file cannot be opened, PlayStepReadError when it cannot be read.
PlayStepContents readPlayStepContents(const std::string& path, long playNumber, long stepIndex,
                                      const PlayIndex* index = nullptr);

// Reads as the window's load does. A missing default playbook of the current folder is
// created first, as an empty playbook titled `title`. `index`, when it knows the file,
// spares reading the file above the play.
LoadedPlayStep loadPlayStepFile(const std::string& path, long playNumber, long stepIndex, const std::string& title,
                                const PlayIndex* index = nullptr);

} // namespace velkaro
