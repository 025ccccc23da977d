#pragma once

// The paths of a hand-out: each move ends at the edge of the token it leads to, so its
// arrowhead, screen bar or the end of a dotted pass stays visible outside the token's
// disc; passes stay dotted and dribbles wavy however thick; sizes grow with the court.
// A highlighted player's paths stand out and every other path is dimmed.

#include "platform/court_scene.h"

#include <QPointF>

#include <optional>
#include <vector>

class QPainter;

namespace velkaro {

// A token's disc on the court, in the scene's twips.
struct TokenDisc {
    QPointF centre;
    double radius = 0;
};

// The circle inside a token's picture or label box; none for a token without a picture.
std::optional<TokenDisc> discOf(const Control& token);
// The discs of the scene's tokens.
std::vector<TokenDisc> tokenDiscs(const CourtScene& scene);

// Whether the mark is one of the moves of `token` (a move of his, or a pass he throws)
// that his highlighted view singles out.
bool isHighlighted(const PathMark& mark, int token);

// Paints the scene's paths; the painter's coordinates are the scene's twips.
void paintHandoutPaths(QPainter& painter, const CourtScene& scene);

// A ring around the highlighted token, in the painter's twips with their (0, 0) at
// `origin` on the court: the token's top left gives the ring that moves with it.
void paintHighlightRing(QPainter& painter, const CourtScene& scene, QPointF origin = {});

} // namespace velkaro
