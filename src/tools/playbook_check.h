#pragma once

// Lines of a playbook file that the readers skip or that would break them: stray lines,
// step lines of no play, second headers, steps missing below a header's step count,
// and headers and step lines whose fields were cut up by a "|" or a line break.

#include <functional>
#include <string>

namespace velkaro {

struct Finding {
    long line = 0;     // from 1; the title is line 1
    std::string text;  // UTF-8
};

// Hands each finding to `report` as the file is read, in line order, and then, in line
// order again, those only the whole file tells (a line above its play's header, steps
// missing below a header's count). Returns how many there were. Throws FileError when
// the file cannot be read.
long checkPlaybook(const std::string& path, const std::function<void(const Finding&)>& report);

} // namespace velkaro
