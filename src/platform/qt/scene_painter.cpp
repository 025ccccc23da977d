/*
 * Paints a court scene in two ways. paintScene() draws it once at any place and scale through a
 * QPainter, working in twips. SceneImages draws a run of frames into one image of fixed size: it
 * keeps the court and caption as a finished drawing, and for each frame copies back only the spots
 * the last tokens covered before it paints the new ones. Both share the drawing and label code and
 * take token pictures from a PictureCache. Scenes are only read, so a caller may move tokens
 * between frames.
 */
#include "platform/qt/scene_painter.h"

#include "platform/qt/caption_band.h"
#include "platform/qt/handout_paths.h"
#include "platform/qt/painter_canvas.h"
#include "platform/qt/peers.h"
#include "platform/qt/pictures.h"
#include "platform/qt/text_codec.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velkaro {

namespace {

// Dark enough to show on the white floor of SceneStyle::Paper-like output, where white lines would
// vanish.
constexpr Colour PaperMarkings{70, 70, 70};

QColor toQColor(Colour c)
{
    return QColor(c.r, c.g, c.b);
}

// On paper the floor turns white and the white markings dark.
Colour styled(Colour c, const CourtScene& scene, SceneStyle style)
{
    if (style == SceneStyle::Court)
        return c;
    if (c == scene.back)
        return colours::white;
    if (c == colours::white)
        return PaperMarkings;
    return c;
}

// The picture from the control's top left.
void paintImage(QPainter& painter, const Control& image, PictureCache& pictures)
{
    // An invalid size counts as empty too, so a control without a usable picture draws nothing.
    const QSize logical = shownSize(image);
    if (logical.isEmpty())
        return;
    const QRectF place(image.Left, image.Top, logical.width() * twipsPerPixel, logical.height() * twipsPerPixel);
    painter.drawImage(place, pictures.picture(image.Picture, logical));
}

} // namespace

// In logical pixels. Without Stretch the control's Width and Height are ignored and the picture
// keeps its natural size. With it the box is rounded to whole pixels: 32.4 pixels' worth of twips
// shows as 32.
QSize shownSize(const Control& image)
{
    const QSize natural = pictureSize(image.Picture);
    if (!natural.isValid() || !image.Stretch)
        return natural;
    return {static_cast<int>(std::lround(image.Width / twipsPerPixel)),
            static_cast<int>(std::lround(image.Height / twipsPerPixel))};
}

void paintLabel(QPainter& painter, const Control& label)
{
    painter.save();
    painter.translate(label.Left, label.Top);
    // Fonts are sized in logical pixels.
    painter.scale(twipsPerPixel, twipsPerPixel);
    painter.setFont(toQFont(label.font));
    painter.setPen(toQColor(label.ForeColor));
    // The box is in pixels as well, since the scale above already turns them into twips. drawText
    // clips to it.
    const QRectF box(0, 0, label.Width / twipsPerPixel, label.Height / twipsPerPixel);
    const Qt::Alignment alignment = label.alignment == Alignment::Centre  ? Qt::AlignHCenter
                                    : label.alignment == Alignment::Right ? Qt::AlignRight
                                                                          : Qt::AlignLeft;
    painter.drawText(box, static_cast<int>(alignment | Qt::AlignTop), fromCp1252(label.Caption));
    painter.restore();
}

// Rendered on first use and kept. A picture stretched to two sizes makes two entries. The ratio is
// not part of the key, so one cache can serve only one density.
const QImage& PictureCache::picture(const std::string& name, QSize logicalSize)
{
    const auto key = std::make_tuple(name, logicalSize.width(), logicalSize.height());
    auto found = images_.find(key);
    if (found == images_.end())
        found = images_.emplace(key, renderPicture(name, logicalSize, ratio_)).first;
    return found->second;
}

namespace {

// From here on, painter coordinates are twips of the panel, so pen widths, arrowheads
// and tokens grow with the picture.
void toPanel(QPainter& painter, QPointF topLeft, double width, const CourtScene& scene)
{
    painter.translate(topLeft);
    // One factor for both directions keeps the court's shape: a panel 8000 twips wide drawn 800
    // pixels wide gives 0.1 pixels a twip. The caller saves and restores the painter, as the
    // shift, scale and clip stay on it.
    painter.scale(width / scene.width, width / scene.width);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(QRectF(0, 0, scene.width, scene.height));
}

void paintDrawing(QPainter& painter, const CourtScene& scene, SceneStyle style)
{
    painter.fillRect(QRectF(0, 0, scene.width, scene.height), toQColor(styled(scene.back, scene, style)));
    // A copy of each primitive, so recolouring leaves the scene as it was. Later primitives lie
    // over earlier ones, and the hand-out paths over them all.
    for (Primitive primitive : scene.drawing) {
        primitive.pen.colour = styled(primitive.pen.colour, scene, style);
        paintPrimitive(painter, primitive);
    }
    paintHandoutPaths(painter, scene);
}

// While one player is highlighted the other tokens fade.
void setTokenOpacity(QPainter& painter, const CourtScene& scene, const Control* token)
{
    // Set for every token, also to 1.0, because the painter still has the opacity of the token
    // before.
    painter.setOpacity(scene.highlightedControl && token != scene.highlightedControl ? DimmedTokenOpacity : 1.0);
}

void paintTokens(QPainter& painter, const CourtScene& scene, PictureCache& pictures)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const Control* token : scene.tokens) {
        setTokenOpacity(painter, scene, token);
        if (token->kind() == ControlKind::Label)
            paintLabel(painter, *token);
        else
            paintImage(painter, *token, pictures);
    }
    // The last token may have been a faded one; the ring is drawn at full strength and on top.
    painter.setOpacity(1);
    paintHighlightRing(painter, scene);
}

} // namespace

void paintScene(QPainter& painter, QPointF topLeft, double width, const CourtScene& scene, PictureCache& pictures,
                SceneStyle style)
{
    // toPanel() divides by this width.
    if (scene.width <= 0)
        return;
    painter.save();
    toPanel(painter, topLeft, width, scene);
    paintDrawing(painter, scene, style);
    paintTokens(painter, scene, pictures);
    painter.restore();
}

namespace {

// The tallest band any caption needs, so frames with short and long notes all have the same size.
// Heights of 41.2 and 57.3 give 58 pixels; no captions give 0, and so no band.
int captionBandHeight(const std::vector<HandoutCaption>& captions, int pixelWidth)
{
    double tallest = 0;
    for (const HandoutCaption& caption : captions)
        tallest = std::max(tallest, CaptionBand::forPicture(caption, pixelWidth).height());
    return static_cast<int>(std::ceil(tallest));
}

} // namespace

// The size is fixed here for every frame. The court keeps the panel's proportions: 800 pixels for
// a panel of 9000 by 6000 twips make it 533 high, and never less than 1. pictures_ is built from
// pixelsPerTwip_, so that member must be declared before it.
SceneImages::SceneImages(double panelWidth, double panelHeight, int pixelWidth, SceneStyle style,
                         const std::vector<HandoutCaption>& captions)
    : courtHeight_(std::max(1, static_cast<int>(std::lround(pixelWidth * panelHeight / panelWidth)))),
      style_(style),
      pixelsPerTwip_(pixelWidth / panelWidth),
      // Pictures at the image's own density: each frame copies them unscaled.
      pictures_(pixelsPerTwip_ * twipsPerPixel)
{
    size_ = QSize(pixelWidth, courtHeight_ + captionBandHeight(captions, pixelWidth));
}

const QImage& SceneImages::render(const CourtScene& scene)
{
    // Frames of a move share the drawing; it is painted once and the tokens over it.
    const bool newDrawing = drawing_.isNull() || scene.drawing != drawn_ || scene.paths != drawnPaths_ ||
                            scene.back != drawnBack_ || scene.caption != drawnCaption_ ||
                            scene.highlightedToken != drawnHighlight_;
    if (newDrawing) {
        drawing_ = QImage(size_, QImage::Format_RGB32);
        // A band shorter than the room kept for the tallest one leaves white below it.
        drawing_.fill(Qt::white);
        QPainter painter(&drawing_);
        painter.save();
        toPanel(painter, {0, 0}, size_.width(), scene);
        paintDrawing(painter, scene, style_);
        // Drops the twip scale and the clip to the court, since the band is painted in pixels
        // below the court.
        painter.restore();
        if (scene.caption && size_.height() > courtHeight_)
            CaptionBand::forPicture(*scene.caption, size_.width()).paint(painter, QPointF(0, courtHeight_));
        drawn_ = scene.drawing;
        drawnPaths_ = scene.paths;
        drawnHighlight_ = scene.highlightedToken;
        drawnBack_ = scene.back;
        drawnCaption_ = scene.caption;
    }
    // The last frame's tokens are wiped by copying back the drawing under them, into
    // the same image each frame: no new memory to fault in.
    if (image_.size() != size_ || newDrawing) {
        // A copy of its own, so tokens painted on image_ never get into drawing_.
        image_ = drawing_.copy();
    } else {
        // RGB32 has 4 bytes a pixel, and both images have the same size and format. A place at
        // left 10, 32 wide, copies 128 bytes from byte 40 of each row. bottom() is the last row
        // inside the rectangle, hence <=. The places were cut to the court, so the copy stays
        // within the image.
        for (const QRect& place : tokenPlaces_)
            for (int y = place.top(); y <= place.bottom(); ++y)
                std::memcpy(image_.scanLine(y) + 4 * place.left(), drawing_.constScanLine(y) + 4 * place.left(),
                            4 * static_cast<size_t>(place.width()));
    }
    // Only after the wipe. From here the list gathers what this frame covers; a pixel painted
    // outside these places would stay behind as a trail in the next frame.
    tokenPlaces_.clear();
    // Tokens stand on whole pixels and their pictures are copied, not scaled: scaling
    // every picture of every frame cost more than encoding the frame.
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Tokens at the court's edge stay off the caption band.
    const QRect court(0, 0, size_.width(), courtHeight_);
    painter.setClipRect(court);
    for (const Control* token : scene.tokens) {
        setTokenOpacity(painter, scene, token);
        QRect place;
        if (token->kind() == ControlKind::Label) {
            painter.save();
            painter.scale(pixelsPerTwip_, pixelsPerTwip_);
            paintLabel(painter, *token);
            painter.restore();
            // Captions are clipped to their box.
            place = QRectF(token->Left * pixelsPerTwip_, token->Top * pixelsPerTwip_, token->Width * pixelsPerTwip_,
                           token->Height * pixelsPerTwip_)
                        .toAlignedRect()
                        .adjusted(-1, -1, 1, 1);
        } else {
            const QSize logical = shownSize(*token);
            // Nothing was painted, so there is no place to wipe.
            if (logical.isEmpty())
                continue;
            const QImage& picture = pictures_.picture(token->Picture, logical);
            // The rectangle has the picture's own size in pixels, which is what keeps drawImage()
            // from scaling. Only the position is rounded.
            place = QRect(QPoint(static_cast<int>(std::lround(token->Left * pixelsPerTwip_)),
                                 static_cast<int>(std::lround(token->Top * pixelsPerTwip_))),
                          picture.size());
            painter.drawImage(place, picture);
        }
        // What lies outside the court was clipped away and needs no wiping.
        place = place.intersected(court);
        if (!place.isEmpty())
            tokenPlaces_.push_back(place);
    }
    // Undoes the fading of the last token before the ring is drawn.
    painter.setOpacity(1);
    if (scene.highlightedControl) {
        const Control& his = *scene.highlightedControl;
        painter.save();
        painter.scale(pixelsPerTwip_, pixelsPerTwip_);
        paintHighlightRing(painter, scene);
        painter.restore();
        // The ring reaches a little beyond his token's box.
        const double reach = std::max(his.Width, his.Height);
        const QRect ring = QRectF((his.Left - reach / 2) * pixelsPerTwip_, (his.Top - reach / 2) * pixelsPerTwip_,
                                  2 * reach * pixelsPerTwip_, 2 * reach * pixelsPerTwip_)
                               .toAlignedRect()
                               .intersected(court);
        if (!ring.isEmpty())
            tokenPlaces_.push_back(ring);
    }
    // The same image every time: the next call paints over it, so a caller who wants to keep a
    // frame must copy it.
    return image_;
}

} // namespace velkaro
