#pragma once

// The band of words under a hand-out's court: the play's name, the step, its notes
// and a highlighted player's moves, wrapped to the band's width. Nothing is clipped:
// the band is as tall as its words, so a long text goes on over more lines.

#include "platform/court_scene.h"

#include <QPointF>
#include <QTextLayout>

#include <memory>
#include <vector>

class QPainter;

namespace velkaro {

// Letters on pictures and frames are sized from the picture's width and never smaller
// than this many pixels.
inline constexpr double MinimumCaptionPixels = 9;
// The highlighted player's paths, ring and moves.
inline constexpr Colour HighlightColour{214, 40, 20};

class CaptionBand {
public:
    // Laid out `width` units wide with notes of `textSize` units (the name a little larger).
    CaptionBand(const HandoutCaption& caption, double width, double textSize);
    // Laid out for a picture or frame `pixelWidth` pixels wide.
    static CaptionBand forPicture(const HandoutCaption& caption, double pixelWidth);

    double width() const { return width_; }
    double height() const { return height_; }
    // White under the words; the band's top left at `topLeft`.
    void paint(QPainter& painter, QPointF topLeft) const;
    // The lines that begin at `from` or below and end within `room` of it, with `from`
    // at `topLeft`; returns where the first line left out begins, or height() when
    // none is. For a band that goes on over several places.
    double paintPart(QPainter& painter, QPointF topLeft, double from, double room) const;

private:
    struct Paragraph {
        std::unique_ptr<QTextLayout> layout;
        QColor colour;
    };
    void add(const QString& text, double size, bool bold, QColor colour);

    double width_, padding_, height_;
    std::vector<Paragraph> paragraphs_;
};

} // namespace velkaro
