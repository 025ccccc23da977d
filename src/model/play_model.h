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

// A token's left and top: twips on the court panel, or file units where said.
struct Place {
    double left = 0;
    double top = 0;
    bool operator==(const Place&) const = default;
};

// What the loaded step says of a token besides its place. The style code is the
// step's own; the other three are written to the play header as they stand.
struct TokenDetails {
    std::string style;
    std::string caption;
    std::string lineColour;
    std::string lineWidth;
    bool operator==(const TokenDetails&) const = default;
};

struct PlayModel {
    std::array<TokenDetails, TokenCount> details{};
    // Where the loaded step puts each token, in twips on the court panel.
    std::array<Place, TokenCount> stepPlaces{};
    double scaleX = 1;
    double scaleY = 1;
    // Design places in file units: each token's, and the bench label's.
    std::array<Place, TokenCount> homePlaces{};
    Place benchHome{};
    // Folder last chosen in the file-open dialog; ends with "/" once chosen.
    std::string playbookDir;
    // How many loadPlayStep calls could not read their file. After such a load the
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
