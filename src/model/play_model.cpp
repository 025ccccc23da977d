#include "model/play_model.h"

#include <cmath>
#include <limits>

namespace velkaro {

long toFileUnits(double twips, double scale)
{
    const double units = twips / scale;
    const double nearest = std::round(units);
    // Rounding noise of a multiply-then-divide is far below a millionth of a unit.
    const double whole = std::fabs(units - nearest) < 1e-6 ? nearest : std::floor(units);
    // Only a damaged file puts a token beyond the numbers a file coordinate can hold; it
    // is written as the nearest one.
    constexpr double limit = 9223372036854775808.0;  // 2^63
    if (std::isnan(whole))
        return 0;
    if (whole >= limit)
        return std::numeric_limits<long>::max();
    if (whole < -limit)
        return std::numeric_limits<long>::min();
    return static_cast<long>(whole);
}

} // namespace velkaro
