#include "platform/qt/painter_canvas.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace velkaro {

namespace {

constexpr double twoPi = 2 * std::numbers::pi;

QColor toQColor(Colour c) { return QColor(c.r, c.g, c.b); }

double penWidthInTwips(const Pen& pen) { return std::max(pen.width, 1) * twipsPerPixel; }

QPen toQPen(const Pen& pen)
{
    // The width is in twips, not a cosmetic device width, so a line keeps its logical
    // size on high-density screens and in vector output alike.
    QPen qpen(toQColor(pen.colour), penWidthInTwips(pen));
    if (pen.style == PenStyle::Solid) {
        qpen.setCapStyle(Qt::RoundCap);
        qpen.setJoinStyle(Qt::RoundJoin);
        return qpen;
    }
    // Patterns are in pen widths; flat caps keep the gaps open.
    qpen.setCapStyle(Qt::FlatCap);
    switch (pen.style) {
    case PenStyle::Dash:
        qpen.setDashPattern({6, 3});
        break;
    case PenStyle::Dot:
        qpen.setDashPattern({1, 2});
        break;
    case PenStyle::DashDotDot:
        qpen.setDashPattern({6, 2, 1, 2, 1, 2});
        break;
    case PenStyle::Solid:
        break;
    }
    return qpen;
}

// Moves a point so that a line of the pen's width through it covers whole device
// pixels: antialiasing then leaves horizontal and vertical lines sharp. Only for
// transforms that keep the axes; anything else is drawn where it is.
QPointF snapToPixels(const QPainter& painter, QPointF point, const Pen& pen)
{
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale)
        return point;
    const long deviceWidth = std::lround(penWidthInTwips(pen) * std::fabs(toDevice.m11()));
    const auto snap = [deviceWidth](double v) {
        return deviceWidth % 2 == 1 ? std::floor(v) + 0.5 : std::round(v);
    };
    const QPointF device = toDevice.map(point);
    return toDevice.inverted().map(QPointF(snap(device.x()), snap(device.y())));
}

QPointF pointOnEllipse(QPointF centre, double rx, double ry, double angle)
{
    // Angles run counter-clockwise on screen, where y grows downwards.
    return {centre.x() + rx * std::cos(angle), centre.y() - ry * std::sin(angle)};
}

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

void paintArc(QPainter& painter, QPointF centre, const Primitive& arc)
{
    const ArcGeometry g = arcGeometry(arc);
    // Counter-clockwise from start to end, through 0 when the end is the smaller angle;
    // equal angles give the whole ellipse.
    double sweep = std::fmod(g.end - g.start, twoPi);
    if (sweep <= 0)
        sweep += twoPi;

    const QRectF bounds(centre.x() - g.rx, centre.y() - g.ry, 2 * g.rx, 2 * g.ry);
    QPainterPath path;
    path.arcMoveTo(bounds, degrees(g.start));
    path.arcTo(bounds, degrees(g.start), degrees(sweep));
    if (g.lineToStart) {
        path.moveTo(centre);
        path.lineTo(pointOnEllipse(centre, g.rx, g.ry, g.start));
    }
    if (g.lineToEnd) {
        path.moveTo(centre);
        path.lineTo(pointOnEllipse(centre, g.rx, g.ry, g.end));
    }
    painter.drawPath(path);
}

} // namespace

void paintPrimitive(QPainter& painter, const Primitive& p)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(toQPen(p.pen));
    const QPointF first = snapToPixels(painter, {p.x1, p.y1}, p.pen);
    switch (p.kind) {
    case Primitive::Kind::Clear:
        // Clearing needs the surface's size; the canvas does it itself.
        break;
    case Primitive::Kind::Line:
        if (p.x1 == p.x2 && p.y1 == p.y2) {
            // A dot: a disc as wide as the pen.
            const double radius = penWidthInTwips(p.pen) / 2;
            painter.setPen(Qt::NoPen);
            painter.setBrush(toQColor(p.pen.colour));
            painter.drawEllipse(first, radius, radius);
        } else {
            painter.drawLine(first, snapToPixels(painter, {p.x2, p.y2}, p.pen));
        }
        break;
    case Primitive::Kind::Circle:
        painter.drawEllipse(first, p.radius, p.radius);
        break;
    case Primitive::Kind::Arc:
        paintArc(painter, first, p);
        break;
    }
    painter.restore();
}

ImageCanvas::ImageCanvas(qreal devicePixelRatio) : ratio_(devicePixelRatio) {}

void ImageCanvas::resize(double width, double height)
{
    const int pixelsWide = std::max(1, int(std::ceil(width / twipsPerPixel * ratio_)));
    const int pixelsHigh = std::max(1, int(std::ceil(height / twipsPerPixel * ratio_)));
    image_ = QImage(pixelsWide, pixelsHigh, QImage::Format_RGB32);
    image_.setDevicePixelRatio(ratio_);
    image_.fill(toQColor(backColour()));
    changed();
}

void ImageCanvas::wipe()
{
    image_.fill(toQColor(backColour()));
    changed();
}

void ImageCanvas::draw(const Primitive& p)
{
    if (image_.isNull())
        return;
    {
        QPainter painter(&image_);
        painter.scale(1 / twipsPerPixel, 1 / twipsPerPixel);
        paintPrimitive(painter, p);
    }
    changed();
}

void ImageCanvas::changed()
{
    if (onChange_)
        onChange_();
}

void PainterCanvas::resize(double width, double height)
{
    width_ = width;
    height_ = height;
}

void PainterCanvas::wipe()
{
    painter_.fillRect(QRectF(0, 0, width_, height_), toQColor(backColour()));
}

void PainterCanvas::draw(const Primitive& p) { paintPrimitive(painter_, p); }

} // namespace velkaro
