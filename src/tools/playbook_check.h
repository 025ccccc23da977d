#pragma once

// Lines of a playbook file that the readers skip or that would break them: stray lines,
// step lines of no play, second headers, steps missing below a header's step count,
// and headers and step lines whose fields were cut up by a "|" or a line break.

#include <string>
#include <vector>

namespace velkaro {

struct Finding {
    long line = 0;     // from 1; the title is line 1
    std::string text;  // UTF-8
};

// In line order. Throws FileError when the file cannot be read.
std::vector<Finding> checkPlaybook(const std::string& path);

} // namespace velkaro
