/*
 * Turns a caption into wrapped text layouts once, at construction, and then draws them whole or in
 * parts. Paragraphs are stacked through the running height_, so the order of the add() calls is
 * the order from top to bottom. Line positions are relative to the band's own top left, so both
 * drawing methods place the text by passing an origin.
 */
#include "platform/qt/caption_band.h"

#include "platform/qt/text_codec.h"

#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace velkaro {

namespace {

// Notes are this share of a picture's width high; the play's name is larger.
constexpr double TextShareOfWidth = 0.022;
constexpr double NameScale = 1.35;
constexpr double PaddingScale = 0.6;

const QColor Ink(0, 0, 0);
const QColor Grey(90, 90, 90);

} // namespace

CaptionBand::CaptionBand(const HandoutCaption& caption, double width, double textSize)
    : width_(width), padding_(textSize * PaddingScale), height_(padding_)
{
    add(fromCp1252(caption.playName), textSize * NameScale, true, Ink);
    if (caption.step > 0)
        add(QStringLiteral("Step %1 of %2").arg(caption.step).arg(caption.steps), textSize, false, Grey);
    if (!caption.notes.empty())
        add(fromCp1252(caption.notes), textSize, false, Ink);
    if (!caption.playerMoves.empty())
        add(fromCp1252(caption.playerMoves), textSize, true, QColor(HighlightColour.r, HighlightColour.g, HighlightColour.b));
    // After the last paragraph half a padding is already there, so with text of 20 units (padding
    // 12) the bottom margin is 6 + 12 = 18.
    height_ += padding_;
}

CaptionBand CaptionBand::forPicture(const HandoutCaption& caption, double pixelWidth)
{
    // At 1000 pixels wide the notes are 22 pixels high; below about 409 pixels the share drops
    // under 9 and the minimum applies.
    return CaptionBand(caption, pixelWidth, std::max(MinimumCaptionPixels, pixelWidth * TextShareOfWidth));
}

void CaptionBand::add(const QString& text, double size, bool bold, QColor colour)
{
    // Blank text adds neither a line nor a gap.
    if (text.trimmed().isEmpty())
        return;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setBold(bold);
    auto layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option;
    // A word longer than the band breaks where it must rather than run off the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    // A band narrower than its two paddings would give a negative line width.
    const double lineWidth = std::max(1.0, width_ - 2 * padding_);
    layout->beginLayout();
    double top = height_;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(padding_, top));
        top += line.height();
    }
    layout->endLayout();
    height_ = top + padding_ / 2;
    paragraphs_.push_back({std::move(layout), colour});
}

void CaptionBand::paint(QPainter& painter, QPointF topLeft) const
{
    painter.save();
    painter.fillRect(QRectF(topLeft, QSizeF(width_, height_)), Qt::white);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const Paragraph& paragraph : paragraphs_) {
        painter.setPen(paragraph.colour);
        paragraph.layout->draw(&painter, topLeft);
    }
    painter.restore();
}

} // namespace velkaro

namespace velkaro {

double CaptionBand::paintPart(QPainter& painter, QPointF topLeft, double from, double room) const
{
    double next = height_;
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPointF origin = topLeft - QPointF(0, from);
    for (const Paragraph& paragraph : paragraphs_) {
        painter.setPen(paragraph.colour);
        for (int i = 0; i < paragraph.layout->lineCount(); ++i) {
            const QTextLine line = paragraph.layout->lineAt(i);
            const double top = line.y();
            // The tolerance keeps rounding from dropping a line that begins right at `from`.
            if (top < from - 0.01)
                continue;
            if (top + line.height() > from + room) {
                next = std::min(next, top);
                continue;
            }
            line.draw(&painter, origin);
        }
    }
    painter.restore();
    return next;
}

} // namespace velkaro
