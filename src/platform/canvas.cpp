/*
 * Turns drawing calls into recorded primitives. line, circle and arc fill a Primitive with the
 * caller's numbers and the pen resolved from the current settings, and add() stores it and passes
 * it to the subclass's draw(). arcGeometry and describe work on such records later, without
 * needing a canvas.
 */
#include "platform/canvas.h"

#include <cmath>
#include <sstream>

namespace velkaro {

namespace {

Pen resolvePen(Colour colour, int width, PenStyle style)
{
    return {colour, width, width == 1 ? style : PenStyle::Solid};
}

} // namespace

void Canvas::line(double x1, double y1, double x2, double y2, std::optional<Colour> colour)
{
    Primitive p{Primitive::Kind::Line};
    p.x1 = x1, p.y1 = y1, p.x2 = x2, p.y2 = y2;
    p.pen = resolvePen(colour.value_or(fore_), width_, style_);
    add(p);
}

void Canvas::circle(double cx, double cy, double radius, std::optional<Colour> colour)
{
    Primitive p{Primitive::Kind::Circle};
    p.x1 = cx, p.y1 = cy, p.radius = radius;
    p.pen = resolvePen(colour.value_or(fore_), width_, style_);
    add(p);
}

void Canvas::arc(double cx, double cy, double radius, double start, double end, double aspect,
                 std::optional<Colour> colour)
{
    Primitive p{Primitive::Kind::Arc};
    p.x1 = cx, p.y1 = cy, p.radius = radius, p.start = start, p.end = end, p.aspect = aspect;
    p.pen = resolvePen(colour.value_or(fore_), width_, style_);
    add(p);
}

void Canvas::add(const Primitive& p)
{
    // Recorded before it is drawn, so drawn() already includes the primitive while draw() runs.
    // markPath takes its end from this count.
    drawn_.push_back(p);
    draw(p);
}

ArcGeometry arcGeometry(const Primitive& arc)
{
    ArcGeometry g;
    // The radius is always the longer half-axis: radius 100 gives rx 50, ry 100 at aspect 2, and
    // rx 100, ry 50 at aspect 0.5.
    if (arc.aspect > 1) {
        g.ry = arc.radius;
        g.rx = arc.radius / arc.aspect;
    } else {
        g.rx = arc.radius;
        g.ry = arc.radius * arc.aspect;
    }
    // Zero is not below zero, even as -0.0, so an angle of 0 never asks for a radius line.
    g.lineToStart = arc.start < 0;
    g.lineToEnd = arc.end < 0;
    g.start = std::fabs(arc.start);
    g.end = std::fabs(arc.end);
    return g;
}

std::string describe(const Primitive& p)
{
    // Both tables are indexed by enum value and must follow the order of Kind and PenStyle.
    static const char* const kinds[] = {"clear", "line", "circle", "arc"};
    static const char* const styles[] = {"solid", "dash", "dot", "dashdotdot"};
    std::ostringstream out;
    out << kinds[static_cast<int>(p.kind)];
    switch (p.kind) {
    case Primitive::Kind::Clear:
        return out.str();
    case Primitive::Kind::Line:
        out << " (" << p.x1 << ", " << p.y1 << ") to (" << p.x2 << ", " << p.y2 << ")";
        break;
    case Primitive::Kind::Circle:
        out << " centre (" << p.x1 << ", " << p.y1 << ") r " << p.radius;
        break;
    case Primitive::Kind::Arc:
        out << " centre (" << p.x1 << ", " << p.y1 << ") r " << p.radius << " from " << p.start << " to "
            << p.end << " aspect " << p.aspect;
        break;
    }
    // The stream prints doubles with six significant digits, so primitives that differ only
    // slightly can read the same.
    out << " width " << p.pen.width << " " << styles[static_cast<int>(p.pen.style)] << " colour "
        << p.pen.colour.number();
    return out.str();
}

void RecordingCanvas::resize(double width, double height)
{
    // This width_ is the surface's width, not the pen width of the same name in Canvas. What was
    // drawn stays recorded.
    width_ = width;
    height_ = height;
}


} // namespace velkaro
