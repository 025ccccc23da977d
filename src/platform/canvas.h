#pragma once

// The drawing surface of the court panel. Coordinates are twips from the top left;
// pen widths are pixels. The surface is persistent: what is drawn stays until it is
// cleared. Pen settings stay set between calls, like properties of the panel.

#include "platform/colour.h"

#include <cstddef>

#include <optional>
#include <string>
#include <vector>

namespace velkaro {

enum class PenStyle { Solid, Dash, Dot, DashDotDot };

struct Pen {
    Colour colour;
    int width = 1;
    PenStyle style = PenStyle::Solid;
    friend bool operator==(const Pen&, const Pen&) = default;
};

// One primitive as the caller gave it, with the pen it is drawn with: the pen width,
// and the pen style only at width 1 (other styles need a 1-pixel pen).
struct Primitive {
    enum class Kind { Clear, Line, Circle, Arc } kind;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // line ends; centre in x1, y1
    double radius = 0, start = 0, end = 0, aspect = 1;
    Pen pen{};
    friend bool operator==(const Primitive&, const Primitive&) = default;
};

// A token's move as the hand-outs draw it. On the court it shows as the primitives
// from `firstPrimitive` up to `endPrimitive` of the canvas's drawing; hand-outs draw it
// anew, ending at the edges of the tokens it leads to.
struct PathMark {
    enum class Line { Move, Pass, Dribble, None };
    enum class End { None, Arrowhead, ScreenBar };
    int token = 0;
    Line line = Line::Move;
    PenStyle style = PenStyle::Solid;  // of a move: the token's line style
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the token's centre before and after the move
    End end = End::None;
    bool screen = false;  // the token's style marks a screen in this step
    double endFromX = 0, endFromY = 0;  // the end symbol points from here to (x2, y2)
    Colour colour;
    bool thick = false;
    double zoom = 1;     // the court's size over its design size
    int passer = 0, receiver = 0;  // of a pass: who held the ball before and after
    size_t firstPrimitive = 0, endPrimitive = 0;
    friend bool operator==(const PathMark&, const PathMark&) = default;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    // Size of the surface in twips; the panel's Width and Height.
    virtual void resize(double width, double height) = 0;
    // Fills the whole surface with the back colour: everything drawn is gone.
    void clear()
    {
        drawn_.clear();
        marks_.clear();
        wipe();
    }
    // Everything drawn since the last clear, in order: what the surface shows over its
    // back colour, for pictures of it.
    const std::vector<Primitive>& drawn() const { return drawn_; }
    // The moves drawn since the last clear: the mark covers the primitives drawn since
    // the drawing had `firstPrimitive` of them.
    void markPath(PathMark mark, size_t firstPrimitive)
    {
        mark.firstPrimitive = firstPrimitive;
        mark.endPrimitive = drawn_.size();
        marks_.push_back(mark);
    }
    const std::vector<PathMark>& pathMarks() const { return marks_; }

    void setBackColour(Colour c) { back_ = c; }
    Colour backColour() const { return back_; }
    void setForeColour(Colour c) { fore_ = c; }
    Colour foreColour() const { return fore_; }
    void setFillColour(Colour c) { fill_ = c; }
    Colour fillColour() const { return fill_; }
    void setPenWidth(int pixels) { width_ = pixels; }
    int penWidth() const { return width_; }
    void setPenStyle(PenStyle style) { style_ = style; }
    PenStyle penStyle() const { return style_; }

    // Without a colour, the foreground colour is used.
    void line(double x1, double y1, double x2, double y2, std::optional<Colour> colour = {});
    void circle(double cx, double cy, double radius, std::optional<Colour> colour = {});
    // Elliptic arc. Angles in radians, counter-clockwise on screen from 0 pointing
    // right. A negative angle is drawn as its absolute value plus a radius line from
    // the centre to that end. aspect = vertical / horizontal half-axis; above 1 the
    // radius is the vertical half-axis, otherwise the horizontal one.
    void arc(double cx, double cy, double radius, double start, double end, double aspect = 1.0,
             std::optional<Colour> colour = {});

protected:
    // Fills the surface with the back colour.
    virtual void wipe() = 0;
    // Draws one primitive; the pen is already resolved (colour, width, style).
    virtual void draw(const Primitive& p) = 0;
    void forgetDrawn()
    {
        drawn_.clear();
        marks_.clear();
    }

private:
    void add(const Primitive& p);

    std::vector<Primitive> drawn_;
    std::vector<PathMark> marks_;
    Colour back_ = colours::court;
    Colour fore_ = colours::windowText;
    Colour fill_ = colours::black;
    int width_ = 1;
    PenStyle style_ = PenStyle::Solid;
};

std::string describe(const Primitive& p);

// Ellipse geometry of an arc: half-axes, the angles to sweep and the radius lines
// that negative angles ask for.
struct ArcGeometry {
    double rx = 0, ry = 0;
    double start = 0, end = 0;  // radians, counter-clockwise on screen
    bool lineToStart = false, lineToEnd = false;
};
ArcGeometry arcGeometry(const Primitive& arc);

// Only records what is drawn, for tests and for comparing drawings.
class RecordingCanvas : public Canvas {
public:
    void resize(double width, double height) override;

    double width() const { return width_; }
    double height() const { return height_; }
    // Everything drawn since the last clear or forget.
    const std::vector<Primitive>& primitives() const { return drawn(); }
    int clearCount() const { return clears_; }
    void forget() { forgetDrawn(); }

protected:
    void wipe() override { ++clears_; }
    void draw(const Primitive&) override {}

private:
    double width_ = 0, height_ = 0;
    int clears_ = 0;
};

} // namespace velkaro
