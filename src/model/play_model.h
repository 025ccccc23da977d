#pragma once

// The program-wide tables: one loaded step of one play, in memory.

#include <array>
#include <string>

namespace velkaro {

inline constexpr int TokenMax = 20;
inline constexpr int TokenCount = TokenMax + 1;

// Reference court in file units: a file coordinate times the scale gives twips.
inline constexpr double ReferenceCourtWidth = 6345;
inline constexpr double ReferenceCourtHeight = 5235;

struct PlayModel {
    // Rows 0..TokenMax+20, columns 0..4; column 1 is the style code of the step,
    // 2 caption, 3 line colour, 4 line width. Only rows 0..20 are used.
    std::array<std::array<std::string, 5>, TokenMax + 21> TokenAttr{};
    // Rows 0..20: column 1 left, column 2 top, in twips on the court panel.
    std::array<std::array<double, 3>, TokenCount> StepPos{};
    double ScaleX = 1;
    double ScaleY = 1;
    // Rows 0..40 in file units: row 19 the bench label, row 20 + i token i.
    std::array<std::array<double, 3>, 41> HomePos{};
    // Folder last chosen in the file-open dialog; ends with "/" once chosen.
    std::string PlaybookDir;
    // How many LoadPlayStep calls could not read their file. After such a load the
    // tables still hold what was loaded before, which must not be saved as the
    // requested step.
    int unreadLoads = 0;
};

// Screen twips to a file coordinate: the whole part of twips / scale. A position
// that came from file value v times the scale gives back v exactly, although
// v * s / s may land just below v in floating point. Beyond the range of long, the
// nearest long.
long toFileUnits(double twips, double scale);

} // namespace velkaro
