#include "platform/qt/handout_paths.h"

#include "platform/qt/caption_band.h"
#include "platform/qt/painter_canvas.h"
#include "platform/qt/pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <optional>

namespace velkaro {

namespace {

// Sizes in twips at the court's design size; they grow with the court.
constexpr double ThinLine = 15;
constexpr double ThickLine = 30;
constexpr double ArrowLength = 150;
constexpr double ArrowHalfWidth = 50;
constexpr double ScreenHalfLength = 100;
constexpr double WaveLength = 150;
constexpr double WaveHeight = 30;
// Room between a mark's end and the disc it stops at.
constexpr double EdgeGap = 20;
// Other paths fade to this much of their colour while one player is highlighted.
constexpr double DimmedOpacity = 0.3;

double length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

bool inside(QPointF point, const TokenDisc& disc, double margin)
{
    return length(point - disc.centre) < disc.radius + margin;
}

// Where, going from `from` towards `to`, the segment leaves the disc (t from 0 to 1);
// the segment is known to start inside it.
double leaveDisc(QPointF from, QPointF to, const TokenDisc& disc, double margin)
{
    const QPointF d = to - from, f = from - disc.centre;
    const double a = d.x() * d.x() + d.y() * d.y();
    const double b = 2 * (f.x() * d.x() + f.y() * d.y());
    const double r = disc.radius + margin;
    const double c = f.x() * f.x() + f.y() * f.y() - r * r;
    const double root = b * b - 4 * a * c;
    if (a == 0 || root < 0)
        return 0;
    return (-b + std::sqrt(root)) / (2 * a);
}

// How far along from `from` to `to` (0 to 1) the first point outside every disc is,
// where `from` stands in one; 0 when it stands in none, 1 when no point is outside.
double clearOfDiscs(QPointF from, QPointF to, const std::vector<TokenDisc>& discs, double margin)
{
    double t = 0;
    // Discs may overlap (the ball at its holder's side): leave them one after another.
    for (int round = 0; round < 8; ++round) {
        const QPointF at = from + (to - from) * t;
        bool moved = false;
        for (const TokenDisc& disc : discs) {
            if (!inside(at, disc, margin))
                continue;
            const double out = leaveDisc(from, to, disc, margin);
            if (out > t) {
                t = out;
                moved = true;
            }
        }
        if (!moved || t >= 1)
            break;
    }
    return std::min(t, 1.0);
}

struct MarkStyle {
    QColor colour;
    double width;
    double zoom;
};

QPen linePen(const MarkStyle& style, Qt::PenStyle pattern, Qt::PenCapStyle cap = Qt::RoundCap)
{
    QPen pen(style.colour, style.width, Qt::SolidLine, cap, Qt::RoundJoin);
    // Patterns are in pen widths; a dot is a round cap on a dash of almost nothing.
    if (pattern == Qt::DotLine)
        pen.setDashPattern({0.01, 2.6});
    else if (pattern == Qt::DashLine)
        pen.setDashPattern({4, 3});
    return pen;
}

Qt::PenStyle patternOf(const PathMark& mark)
{
    if (mark.line == PathMark::Line::Pass)
        return Qt::DotLine;
    switch (mark.style) {
    case PenStyle::Dash:
        return Qt::DashLine;
    case PenStyle::Dot:
        return Qt::DotLine;
    default:
        return Qt::SolidLine;
    }
}

// A wave across the straight way from `from` to `to`, whole waves of about WaveLength.
QPainterPath wave(QPointF from, QPointF to, double zoom)
{
    QPainterPath path(from);
    const QPointF along = to - from;
    const double distance = length(along);
    if (distance <= 0)
        return path;
    const int waves = std::max(1, static_cast<int>(std::lround(distance / (WaveLength * zoom))));
    const QPointF across(-along.y() / distance, along.x() / distance);
    const int points = waves * 12;
    for (int k = 1; k <= points; ++k) {
        const double t = static_cast<double>(k) / points;
        path.lineTo(from + along * t + across * (WaveHeight * zoom * std::sin(2 * M_PI * waves * t)));
    }
    return path;
}

// The end symbol's points: an arrowhead's three corners, or the two ends of a bar.
QPolygonF endSymbol(const PathMark& mark, QPointF tip, QPointF direction)
{
    const QPointF across(-direction.y(), direction.x());
    if (mark.end == PathMark::End::Arrowhead) {
        const QPointF base = tip - direction * (ArrowLength * mark.zoom);
        return QPolygonF({tip, base + across * (ArrowHalfWidth * mark.zoom), base - across * (ArrowHalfWidth * mark.zoom)});
    }
    return QPolygonF({tip + across * (ScreenHalfLength * mark.zoom), tip - across * (ScreenHalfLength * mark.zoom)});
}

// Whether the symbol, sampled along its edges, keeps clear of every disc.
bool symbolClear(const QPolygonF& symbol, const std::vector<TokenDisc>& discs, double margin)
{
    const int corners = static_cast<int>(symbol.size());
    for (int i = 0; i < corners; ++i) {
        const QPointF a = symbol[i], b = symbol[(i + 1) % corners];
        for (int k = 0; k < 8; ++k)
            for (const TokenDisc& disc : discs)
                if (inside(a + (b - a) * (k / 8.0), disc, margin))
                    return false;
    }
    return true;
}

void paintMark(QPainter& painter, const PathMark& mark, const MarkStyle& style, const std::vector<TokenDisc>& discs)
{
    const QPointF from(mark.x1, mark.y1), to(mark.x2, mark.y2);
    const double margin = style.width / 2 + EdgeGap * style.zoom;
    // The line starts outside the token it leaves and ends outside the one it reaches.
    const double start = clearOfDiscs(from, to, discs, margin);
    const double end = 1 - clearOfDiscs(to, from, discs, margin);
    if (end <= start)
        return;
    QPointF lineFrom = from + (to - from) * start, lineTo = from + (to - from) * end;

    if (mark.end != PathMark::End::None) {
        QPointF direction = to - QPointF(mark.endFromX, mark.endFromY);
        if (length(direction) > 0) {
            direction /= length(direction);
            // Back along the move until the whole symbol is off every disc.
            const double symbolMargin = ThinLine * style.zoom + EdgeGap * style.zoom;
            QPointF tip = lineTo;
            const double step = 10 * style.zoom;
            const double room = length(lineTo - lineFrom);
            for (double back = 0; back <= room; back += step) {
                tip = lineTo - direction * back;
                if (symbolClear(endSymbol(mark, tip, direction), discs, symbolMargin))
                    break;
            }
            const QPolygonF symbol = endSymbol(mark, tip, direction);
            painter.save();
            if (mark.end == PathMark::End::Arrowhead) {
                painter.setPen(QPen(style.colour, ThinLine * style.zoom, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                painter.setBrush(style.colour);
                painter.drawPolygon(symbol);
                lineTo = tip - direction * (ArrowLength * mark.zoom * 0.9);
            } else {
                painter.setPen(QPen(style.colour, std::max(2 * style.width, 2 * ThickLine * style.zoom) , Qt::SolidLine,
                                    Qt::FlatCap));
                painter.drawLine(symbol[0], symbol[1]);
                lineTo = tip;
            }
            painter.restore();
        }
    }
    if (mark.line == PathMark::Line::None || length(lineTo - lineFrom) <= 0 ||
        QPointF::dotProduct(lineTo - lineFrom, to - from) <= 0)
        return;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    if (mark.line == PathMark::Line::Dribble) {
        painter.setPen(linePen(style, Qt::SolidLine));
        painter.drawPath(wave(lineFrom, lineTo, mark.zoom));
    } else {
        painter.setPen(linePen(style, patternOf(mark)));
        painter.drawLine(lineFrom, lineTo);
    }
    painter.restore();
}

} // namespace

bool isHighlighted(const PathMark& mark, int token)
{
    return mark.token == token || (mark.line == PathMark::Line::Pass && mark.passer == token && mark.token == 0);
}

std::optional<TokenDisc> discOf(const Control& token)
{
    double width = token.Width, height = token.Height;
    if (token.kind() != ControlKind::Label && !token.Stretch) {
        const QSize natural = pictureSize(token.Picture);
        if (!natural.isValid())
            return std::nullopt;
        width = natural.width() * twipsPerPixel;
        height = natural.height() * twipsPerPixel;
    }
    return TokenDisc{QPointF(token.Left + width / 2, token.Top + height / 2), std::min(width, height) / 2};
}

std::vector<TokenDisc> tokenDiscs(const CourtScene& scene)
{
    std::vector<TokenDisc> discs;
    for (const Control* token : scene.tokens)
        if (const auto disc = discOf(*token))
            discs.push_back(*disc);
    return discs;
}

void paintHandoutPaths(QPainter& painter, const CourtScene& scene)
{
    if (scene.paths.empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const std::vector<TokenDisc> discs = tokenDiscs(scene);
    const int highlighted = scene.highlightedToken;
    // The highlighted player's paths go on top of the dimmed ones.
    for (const bool highlightedPass : {false, true}) {
        for (const PathMark& mark : scene.paths) {
            const bool his = highlighted > 0 && isHighlighted(mark, highlighted);
            if (his != highlightedPass)
                continue;
            MarkStyle style{QColor(mark.colour.r, mark.colour.g, mark.colour.b),
                            (mark.thick ? ThickLine : ThinLine) * mark.zoom, mark.zoom};
            if (his) {
                style.colour = QColor(HighlightColour.r, HighlightColour.g, HighlightColour.b);
                style.width = 2 * ThickLine * mark.zoom;
            } else if (highlighted > 0) {
                style.colour.setAlphaF(DimmedOpacity);
            }
            paintMark(painter, mark, style, discs);
        }
    }
    painter.restore();
}

void paintHighlightRing(QPainter& painter, const CourtScene& scene, QPointF origin)
{
    if (!scene.highlightedControl)
        return;
    const std::optional<TokenDisc> disc = discOf(*scene.highlightedControl);
    if (!disc)
        return;
    const double zoom = scene.paths.empty() ? 1 : scene.paths.front().zoom;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(HighlightColour.r, HighlightColour.g, HighlightColour.b), ThickLine * 1.5 * zoom));
    const double radius = disc->radius + ThickLine * 2 * zoom;
    painter.drawEllipse(disc->centre - origin, radius, radius);
    painter.restore();
}

} // namespace velkaro
