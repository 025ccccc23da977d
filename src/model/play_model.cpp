#include "model/play_model.h"

#include <cmath>

namespace velkaro {

long toFileUnits(double twips, double scale)
{
    const double units = twips / scale;
    const double nearest = std::round(units);
    // Rounding noise of a multiply-then-divide is far below a millionth of a unit.
    if (std::fabs(units - nearest) < 1e-6)
        return static_cast<long>(nearest);
    return static_cast<long>(std::floor(units));
}

} // namespace velkaro
