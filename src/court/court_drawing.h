#pragma once

// The markings of the court, drawn as fractions of the panel size so the court always
// fills the panel. Radii follow the width only, so circles keep their shape while the
// court stretches with the panel.

#include "platform/canvas.h"

#include <vector>

namespace velkaro {

// Draws the half court (basket at the top edge) or the full court (upright in the
// middle half of the panel) onto a canvas of width x height twips. Draws over what is
// there; the caller clears first. Leaves the pen 1 pixel wide and solid. Pens are
// zoom times their pixel widths, for a court shown larger than its design size.
void drawCourt(Canvas& canvas, double width, double height, bool fullCourt, double zoom = 1);

struct CourtPoint {
    double x = 0, y = 0;
};
// The centres of the rims drawCourt draws: one on the half court, two on the full.
std::vector<CourtPoint> rimCentres(double width, double height, bool fullCourt);

} // namespace velkaro
