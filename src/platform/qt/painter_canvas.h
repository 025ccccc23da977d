#pragma once

// The drawing surface on Qt: one routine paints a primitive with a QPainter whose
// transform maps twips to the device, shared by the persistent image behind the court
// panel and by a canvas that draws onto any painter (for rendering a court to a file).

#include "platform/canvas.h"

#include <QImage>

#include <functional>

class QPainter;

namespace velkaro {

// The view shows 15 twips per logical pixel.
inline constexpr double twipsPerPixel = 15;

// Paints one primitive. The painter's transform maps twips to the device; pen widths
// are logical pixels, so they keep their size through the device pixel ratio. A line
// from a point to itself paints a filled dot as wide as the pen.
void paintPrimitive(QPainter& painter, const Primitive& primitive);

// The persistent image behind the court panel, sized to the panel in device pixels.
class ImageCanvas : public Canvas {
public:
    explicit ImageCanvas(qreal devicePixelRatio = 1.0);

    // Takes effect at the next resize, after which the court is redrawn anyway.
    void setDevicePixelRatio(qreal ratio) { ratio_ = ratio; }
    // Reallocates the image and fills it with the back colour.
    void resize(double width, double height) override;

    const QImage& image() const { return image_; }
    // Called after every change of the image, so the panel can repaint.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

protected:
    void wipe() override;
    void draw(const Primitive& p) override;

private:
    void changed();

    qreal ratio_;
    QImage image_;
    std::function<void()> onChange_;
};

// Draws onto a painter that someone else owns, for example one painting into an SVG or
// PDF file. The painter's transform must map twips to the device.
class PainterCanvas : public Canvas {
public:
    explicit PainterCanvas(QPainter& painter) : painter_(painter) {}

    void resize(double width, double height) override;

protected:
    // Fills the surface (0, 0, width, height) with the back colour.
    void wipe() override;
    void draw(const Primitive& p) override;

private:
    QPainter& painter_;
    double width_ = 0, height_ = 0;
};

} // namespace velkaro
