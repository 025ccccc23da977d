#pragma once

// Paints a court scene onto any QPainter: a picture file, a printed page, an
// animation frame.

#include "platform/court_scene.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

class QPainter;

namespace velkaro {

// While one player is highlighted every other token fades to this opacity.
inline constexpr double DimmedTokenOpacity = 0.35;

// Token pictures rendered once per name and size, so a file that shows a picture
// many times holds it once.
class PictureCache {
public:
    // Pictures are rendered at this many device pixels per logical pixel.
    explicit PictureCache(qreal devicePixelRatio) : ratio_(devicePixelRatio) {}
    const QImage& picture(const std::string& name, QSize logicalSize);

private:
    qreal ratio_;
    std::map<std::tuple<std::string, int, int>, QImage> images_;
};

// An image control shows its picture stretched to the control, or at the picture's
// own size; empty when it shows none. In logical pixels.
QSize shownSize(const Control& image);

// A transparent label: its caption in its box, in its font and colour, where it stands
// in the painter's twips.
void paintLabel(QPainter& painter, const Control& label);

// Paints the scene scaled to `width` units of the painter's coordinates, with its top
// left at `topLeft`; the height follows the panel's shape. Painting is clipped to it.
void paintScene(QPainter& painter, QPointF topLeft, double width, const CourtScene& scene, PictureCache& pictures,
                SceneStyle style = SceneStyle::Court);

// Scenes of one panel as images of one width (the height follows the panel's shape,
// plus a caption band as tall as the tallest of `captions` needs), the token pictures
// kept from one image to the next.
class SceneImages {
public:
    SceneImages(double panelWidth, double panelHeight, int pixelWidth, SceneStyle style = SceneStyle::Court,
                const std::vector<HandoutCaption>& captions = {});
    QSize size() const { return size_; }
    // The scene's image, valid until the next call.
    const QImage& render(const CourtScene& scene);

private:
    QSize size_;
    int courtHeight_;
    SceneStyle style_;
    double pixelsPerTwip_;
    PictureCache pictures_;
    // The last drawing painted, kept for the frames that share it.
    std::vector<Primitive> drawn_;
    std::vector<PathMark> drawnPaths_;
    int drawnHighlight_ = 0;
    Colour drawnBack_;
    std::optional<HandoutCaption> drawnCaption_;
    QImage drawing_;
    QImage image_;
    std::vector<QRect> tokenPlaces_;  // where the last frame's tokens were painted
};

} // namespace velkaro
