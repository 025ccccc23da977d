#pragma once

// What the save command writes (the play's header and steps) and how it reports the part
// that failed; playStepsEdit writes it.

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

} // namespace velkaro
