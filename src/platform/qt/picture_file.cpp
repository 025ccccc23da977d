#include "platform/qt/picture_file.h"

#include "platform/file_system.h"
#include "platform/handout_error.h"
#include "platform/text_file.h"
#include "platform/qt/caption_band.h"
#include "platform/qt/painter_canvas.h"
#include "platform/qt/scene_painter.h"
#include "platform/qt/text_codec.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

namespace velkaro {

namespace {

// Token pictures in vector files: sharp when zoomed in.
constexpr qreal VectorPictureRatio = 4;
constexpr double PointsPerPixel = 0.75;

[[noreturn]] void cannotDraw(const std::string& path)
{
    throw HandoutError("cannot write " + path + ": the picture could not be drawn");
}

} // namespace

PictureFormat pictureFormatOf(const std::string& path)
{
    const QString name = QString::fromStdString(path).toLower();
    if (name.endsWith(".png"))
        return PictureFormat::Png;
    if (name.endsWith(".svg"))
        return PictureFormat::Svg;
    if (name.endsWith(".pdf"))
        return PictureFormat::Pdf;
    throw HandoutError("the picture " + path + " must end in .png, .svg or .pdf");
}

int writePictureFile(const std::string& path, const CourtScene& scene, int pixelWidth, SceneStyle style,
                     const std::string& title)
{
    const PictureFormat format = pictureFormatOf(path);
    // Drawn in memory and written by the program itself, so a failed write says why
    // (Qt's file devices report a full disk as an unknown error).
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    const int courtHeight = std::max(1, static_cast<int>(std::lround(pixelWidth * scene.height / scene.width)));
    std::optional<CaptionBand> caption;
    if (scene.caption)
        caption = CaptionBand::forPicture(*scene.caption, pixelWidth);
    const int captionHeight = caption ? static_cast<int>(std::ceil(caption->height())) : 0;
    const QSize pixels(pixelWidth, courtHeight + captionHeight);
    const qreal density = pixelWidth / (scene.width / twipsPerPixel);
    PictureCache pictures(std::max(density, format == PictureFormat::Png ? 1.0 : VectorPictureRatio));
    QPainter painter;
    // Painted in the picture's pixels, whatever the device's own units are.
    const auto paint = [&](double deviceWidth) {
        painter.scale(deviceWidth / pixelWidth, deviceWidth / pixelWidth);
        paintScene(painter, {0, 0}, pixelWidth, scene, pictures, style);
        if (caption)
            caption->paint(painter, QPointF(0, courtHeight));
    };

    switch (format) {
    case PictureFormat::Png: {
        QImage image(pixels, QImage::Format_RGB32);
        image.fill(Qt::white);  // the caption band ends within the last row
        painter.begin(&image);
        paint(pixels.width());
        painter.end();
        if (!image.save(&file, "PNG"))
            cannotDraw(path);
        break;
    }
    case PictureFormat::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(pixels);
        svg.setViewBox(QRect(QPoint(0, 0), pixels));
        svg.setTitle(fromCp1252(title));
        if (!painter.begin(&svg))
            cannotDraw(path);
        paint(pixels.width());
        painter.end();
        break;
    }
    case PictureFormat::Pdf: {
        QPdfWriter pdf(&file);
        pdf.setPageSize(QPageSize(QSizeF(pixels) * PointsPerPixel, QPageSize::Point, QString(), QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setTitle(fromCp1252(title));
        pdf.setCreator(QStringLiteral("Velkaro"));
        if (!painter.begin(&pdf))
            cannotDraw(path);
        paint(pdf.width());
        painter.end();
        break;
    }
    }
    file.close();
    try {
        replaceFile(path, std::string_view(file.data().constData(), static_cast<std::size_t>(file.data().size())));
    } catch (const FileError& e) {
        throw HandoutError(e.what());
    }
    return pixels.height();
}

} // namespace velkaro
