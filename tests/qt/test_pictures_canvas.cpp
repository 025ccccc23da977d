/*
 * Checks the rendered pictures, the pen cursor and the court canvas by examining pixels, with no
 * stored reference images. The picture tests ask for an image by name, size and device pixel ratio
 * and look at its dimensions, opacity or colours. The canvas tests draw with coordinates in twips
 * and sample the result, mostly through colourAt: drawn points must be black or white, and
 * untouched ones must keep exactly the floor colour that a cleared canvas shows. A canvas must be
 * resized before it is drawn on, which the fixture does for its own.
 */
#include "court/court_drawing.h"
#include "platform/qt/painter_canvas.h"
#include "platform/qt/pictures.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace velkaro;

namespace {

// The names are fixed, so the court images saved here are overwritten by the next run and can be
// opened after a test.
QString tempFile(const QString& name) { return QDir::temp().filePath(name); }

// Counts pixels more than about half opaque, so the faint outer pixels of a smoothed edge are left
// out.
int opaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128;
    return count;
}

// The colour at a point given in twips.
QColor colourAt(const ImageCanvas& canvas, double x, double y)
{
    // Converts twips to device pixels and cuts off the fraction, giving the pixel that contains
    // the point: 3000 twips is pixel 200 at ratio 1 and pixel 400 at ratio 2. The point must lie
    // inside the image.
    const QImage& image = canvas.image();
    const double scale = image.devicePixelRatio() / twipsPerPixel;
    return image.pixelColor(int(x * scale), int(y * scale));
}

// Compared exactly: a pixel that smoothing has blended even slightly with a line no longer counts
// as floor.
const QColor floorColour(168, 129, 74);

TEST(Pictures, EveryNameRendersAtItsSizeAndDevicePixelRatio)
{
    const struct {
        const char* name;
        int width, height;
    } natural[] = {
        {"ball", 32, 32},          {"player1", 24, 24},       {"player2", 24, 24},     {"player3", 24, 24},
        {"player4", 24, 24},       {"player5", 24, 24},       {"screen1", 24, 24},     {"option1", 24, 24},
        {"screen2", 24, 24},       {"option2", 24, 24},       {"screen3", 24, 24},     {"option3", 24, 24},
        {"screen4", 24, 24},       {"option4", 24, 24},       {"screen5", 24, 24},     {"option5", 24, 24},
        {"defender", 24, 24},      {"cone", 32, 32},
        {"smallball", 11, 11},     {"screen", 20, 20},        {"stepForward", 40, 25}, {"stepBack", 40, 25},
        {"animationStart", 33, 21}, {"animationStop", 31, 20}, {"question", 16, 19},    {"passOption2", 14, 14},
        {"passOption3", 14, 14},   {"screenOption", 14, 14},  {"drawBlack", 32, 32},   {"drawRed", 32, 32},
        {"drawBlue", 32, 32},      {"eraser", 32, 32},        {"clearCourt", 37, 37},  {"closeFrame", 16, 14},
        {"help", 16, 16},
    };
    // A picture added without a row in the table breaks this count; a row whose name is unknown
    // fails in the loop.
    ASSERT_EQ(pictureNames().size(), std::size(natural));
    for (const auto& row : natural) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(pictureSize(row.name), QSize(row.width, row.height));
        for (qreal ratio : {1.0, 2.0}) {
            // The empty size asks for the natural one, which the ratio then multiplies: a 40 x 25
            // picture has 80 x 50 pixels at ratio 2.
            const QImage image = renderPicture(row.name, {}, ratio);
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.size(), QSize(row.width, row.height) * ratio);
            EXPECT_EQ(image.devicePixelRatio(), ratio);
            // Something is drawn, and not a filled rectangle.
            const int opaque = opaquePixels(image);
            // At least a twentieth must be covered: for 24 x 24 pixels, more than 28 of the 576.
            EXPECT_GT(opaque, image.width() * image.height() / 20);
            EXPECT_LT(opaque, image.width() * image.height());
        }
    }
}

TEST(Pictures, StretchesToTheControlAndRejectsUnknownNames)
{
    // The ball token's control is 315 x 345 twips.
    const QImage stretched = renderPicture("ball", {21, 23}, 1.5);
    // The control is 21 x 23 pixels; times 1.5 that is 31.5 x 34.5, and both halves round up.
    EXPECT_EQ(stretched.size(), QSize(32, 35));
    EXPECT_TRUE(renderPicture("nothing").isNull());
    EXPECT_FALSE(pictureSize("nothing").isValid());
}

TEST(Pictures, PlayersShowTheirOwnNumber)
{
    const QImage one = renderPicture("player1"), four = renderPicture("player4");
    EXPECT_NE(one, four);
    // The digit is dark on the white disc.
    EXPECT_LT(one.pixelColor(12, 12).lightness(), 100);
    EXPECT_NE(renderPicture("passOption2"), renderPicture("passOption3"));
}

TEST(Pictures, PenPointerHasItsHotSpotAtTheNib)
{
    const QCursor cursor = penCursor();
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(1, 30));
    const QImage image = cursor.pixmap().toImage();
    const qreal ratio = image.devicePixelRatio();
    // The hot spot counts in logical pixels and the image in device pixels, so the sample is
    // scaled by the ratio. It lies one pixel to the right of the hot spot and one above it, inside
    // the nib.
    EXPECT_GT(qAlpha(image.pixel(int(2 * ratio), int(29 * ratio))), 128);
}

class ImageCanvasTest : public ::testing::Test {
protected:
    ImageCanvas canvas;
    // 6570 x 5385 twips are 438 x 359 pixels at 15 twips each. Each test gets a fixture, and so a
    // canvas, of its own.
    void SetUp() override { canvas.resize(6570, 5385); }
};

TEST_F(ImageCanvasTest, IsSizedInPixelsAndStartsAsTheFloor)
{
    EXPECT_EQ(canvas.image().size(), QSize(438, 359));
    EXPECT_EQ(colourAt(canvas, 3000, 3000), floorColour);

    // A ratio of 2 doubles the pixels along each side while the size in twips stays the same.
    ImageCanvas sharp(2.0);
    sharp.resize(6570, 5385);
    EXPECT_EQ(sharp.image().size(), QSize(876, 718));
    EXPECT_EQ(sharp.image().devicePixelRatio(), 2.0);
}

TEST_F(ImageCanvasTest, HalfCourtLooksLikeACourt)
{
    const double W = 6570, H = 5385;
    drawCourt(canvas, W, H, false);
    ASSERT_TRUE(canvas.image().save(tempFile("velkaro-half-court.png")));
    // The left lane line, halfway between the baseline and the free-throw line.
    EXPECT_EQ(colourAt(canvas, W / 2 - W / 8, 0.3 * H), QColor(Qt::white));
    // The baseline, 15 twips below the top edge.
    EXPECT_EQ(colourAt(canvas, W / 4, 15), QColor(Qt::white));
    // Inside the lane is floor.
    EXPECT_EQ(colourAt(canvas, W / 2, 0.3 * H), floorColour);

    canvas.clear();
    EXPECT_EQ(colourAt(canvas, W / 2 - W / 8, 0.3 * H), floorColour);
}

TEST_F(ImageCanvasTest, FullCourtRenders)
{
    const double W = 6570, H = 5385;
    drawCourt(canvas, W, H, true);
    ASSERT_TRUE(canvas.image().save(tempFile("velkaro-full-court.png")));
    // Two points at half height, in pixel row 179: column 129 must be on a line and column 54 on
    // bare floor.
    EXPECT_EQ(colourAt(canvas, W / 4 + 300, H / 2), QColor(Qt::white));
    EXPECT_EQ(colourAt(canvas, W / 8, H / 2), floorColour);
}

TEST_F(ImageCanvasTest, DotIsADiscAsWideAsThePen)
{
    for (qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        ImageCanvas dots(ratio);
        dots.resize(1500, 1500);
        dots.setPenWidth(12);
        // A line whose ends coincide has no length but must still leave the mark of the pen.
        dots.line(750, 750, 750, 750, colours::black);
        // A 12-pixel disc centred on the point: solid within 5 pixels, floor beyond 7.
        const QImage& image = dots.image();
        const QPointF centre(50 * ratio, 50 * ratio);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // Measured from the middle of each pixel and divided by the ratio, so the same
                // limits serve both resolutions. The nominal radius is 6; the ring between 5 and 7
                // goes unchecked because smoothing blends its pixels.
                const double distance = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()) / ratio;
                if (distance < 5) {
                    // ASSERT stops at the first wrong pixel, where EXPECT could report thousands.
                    ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::black)) << x << "," << y;
                } else if (distance > 7) {
                    ASSERT_EQ(image.pixelColor(x, y), floorColour) << x << "," << y;
                }
            }
    }
}

TEST_F(ImageCanvasTest, ArcsRunCounterClockwiseOnScreen)
{
    // Circle of radius 1500 twips (100 pixels) around (3000, 2700).
    const double cx = 3000, cy = 2700, r = 1500, pi = 3.14159;
    // y grows downwards, so the bottom of the circle has the larger y: top is 1200 and bottom
    // 4200.
    const double right = cx + r, left = cx - r, top = cy - r, bottom = cy + r;
    // Angles are in radians, 0 pointing right and pi / 2 up. From pi, counter-clockwise on screen
    // leads down through the bottom to 0 at the right. With aspect 2 the vertical half-axis stays
    // 1500 and the horizontal one shrinks to 750, so the curve passes near cx + 750 and leaves the
    // circle's right edge untouched.
    const struct {
        const char* what;
        double start, end, aspect;
        std::vector<QPointF> drawn, untouched;
    } cases[] = {
        {"pi to 0 is the lower half", pi, 0, 1, {{cx, bottom}}, {{cx, top}}},
        {"0 to pi is the upper half", 0, pi, 1, {{cx, top}}, {{cx, bottom}}},
        {"an end below the start wraps through 0", 1.5 * pi, 0.5 * pi, 1, {{right, cy}}, {{left, cy}}},
        {"negative angles add radius lines", -0.5 * pi, -pi, 1, {{cx, cy - r / 2}, {cx - r / 2, cy}},
         {{cx, bottom}, {cx + r / 2, cy}}},
        {"aspect 0 lies on the horizontal", pi, 0, 0, {{cx - r / 2, cy}, {cx + r / 2, cy}}, {{cx, bottom}}},
        {"aspect above 1 takes the radius as the vertical half-axis", pi, 0, 2,
         {{cx, bottom}, {cx + r / 2 - 15, cy + 15}}, {{right - 15, cy + 15}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one canvas, so an arc left from the case before would spoil the
        // untouched points.
        canvas.clear();
        // Three pixels are wide enough for a sampled point on the curve to be pure black despite
        // smoothed edges, as the lightness of 0 demands.
        canvas.setPenWidth(3);
        canvas.arc(cx, cy, r, c.start, c.end, c.aspect, colours::black);
        for (QPointF p : c.drawn)
            EXPECT_EQ(colourAt(canvas, p.x(), p.y()).lightness(), 0) << p.x() << "," << p.y();
        for (QPointF p : c.untouched)
            EXPECT_EQ(colourAt(canvas, p.x(), p.y()), floorColour) << p.x() << "," << p.y();
    }
}

TEST_F(ImageCanvasTest, PenStylesLeaveGapsOnlyAtWidthOne)
{
    const double y = 1500;
    const auto gapsAlongLine = [&] {
        int gaps = 0;
        // One sample per pixel: 3000 twips in steps of 15 give 200 samples. Only pure floor counts
        // as a gap.
        for (double x = 1500; x < 4500; x += 15)
            gaps += colourAt(canvas, x, y) == floorColour;
        return gaps;
    };
    for (PenStyle style : {PenStyle::Dash, PenStyle::Dot, PenStyle::DashDotDot}) {
        canvas.clear();
        canvas.setPenStyle(style);
        canvas.setPenWidth(1);
        canvas.line(1500, y, 4500, y, colours::black);
        EXPECT_GT(gapsAlongLine(), 20) << static_cast<int>(style);
        canvas.clear();
        // The style is not set again; only the width differs from the line before, and it alone
        // must make the line solid.
        canvas.setPenWidth(2);
        canvas.line(1500, y, 4500, y, colours::black);
        EXPECT_EQ(gapsAlongLine(), 0) << static_cast<int>(style);
    }
}

TEST(PainterCanvas, DrawsOntoAnotherPainterInTwips)
{
    QImage image(100, 100, QImage::Format_RGB32);
    QPainter painter(&image);
    // The painter's scale turns twips into pixels, so the canvas of 1500 x 1500 twips covers the
    // 100 x 100 image exactly.
    painter.scale(1 / twipsPerPixel, 1 / twipsPerPixel);
    PainterCanvas canvas(painter);
    canvas.resize(1500, 1500);
    // A new QImage has uninitialised pixels, so the floor colour expected at row 20 has to come
    // from this call.
    canvas.clear();
    canvas.setPenWidth(2);
    canvas.line(0, 750, 1500, 750, colours::white);
    painter.end();
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(50, 20), floorColour);
}

// Stretched four times and scaled back down, every picture shows what it shows at its
// natural size: drawn over the whole control, not at a corner or cut off. The mean
// difference per channel allows for the smoothing of edges.
TEST(Pictures, StretchedFourTimesShowTheSamePicture)
{
    for (const std::string& name : pictureNames()) {
        SCOPED_TRACE(name);
        const QSize size = pictureSize(name);
        const QImage stretched = renderPicture(name, size * 4);
        ASSERT_EQ(stretched.size(), size * 4);
        // Premultiplied colours go to 0 with the alpha, so transparent pixels compare equal
        // whatever colour they carried.
        const QImage natural = renderPicture(name).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage shrunk = stretched.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        double difference = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb a = natural.pixel(x, y), b = shrunk.pixel(x, y);
                difference += std::abs(qAlpha(a) - qAlpha(b)) + std::abs(qRed(a) - qRed(b)) +
                              std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            }
        }
        // Dividing by four channels of 255 for each pixel turns the sum into a mean between 0 and
        // 1. For 24 x 24 pixels the largest sum is 587520, and the limit of 0.03 allows about
        // 17625.
        EXPECT_LT(difference / (4.0 * 255 * size.width() * size.height()), 0.03);
    }
}

} // namespace
