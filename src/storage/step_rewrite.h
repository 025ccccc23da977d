#pragma once

// Writing steps of one play (and its header) into a playbook file: the whole save
// command in one rewrite.

#include "platform/playbook_rewrite.h"

#include <string>
#include <vector>

namespace velkaro {

// Where a save failed; the caller's reaction differs for each.
enum class SaveFailure {
    Refused,       // the playbook may not be rewritten now (locked, write-protected, no file)
    OpenPlaybook,  // opening the playbook or reading its title line
    WriteWork,     // creating or writing the work file, or reading the playbook after its title
    Rename,        // putting the work file in place (backup and renames)
};

struct StepRewriteError : FileError {
    StepRewriteError(SaveFailure phase, const FileError& cause);
    SaveFailure phase;
};

struct StepLine {
    std::string key, line;
};

struct PlayRewrite {
    std::string headerKey, headerLine;
    std::vector<StepLine> steps;  // distinct keys, in the order missing ones are appended
};

// Locks `base` + ".sit" for a save. Throws StepRewriteError (phase Refused).
PlaybookRewrite lockForSave(const std::string& base);

// Writes the locked playbook as it now is into the work file with `title` as its first
// line, `headerLine` in place of the first line with the header key and each step's line
// in place of every line with its key; steps no line had are appended at the end in
// order. Then commits and returns the new playbook's identity. Throws StepRewriteError;
// no failure touches the playbook except a failed folder sync after the swap (phase
// Rename), which leaves the new playbook in place.
FileIdentity rewritePlaySteps(PlaybookRewrite& rewrite, const std::string& title, const PlayRewrite& lines);


} // namespace velkaro
