#include "tools/render_command.h"

#include "window/main_window.h"
#include "court/court_view.h"
#include "platform/qt/painter_canvas.h"
#include "platform/qt/text_codec.h"
#include "tools/book_error.h"
#include "tools/book_files.h"
#include "tools/book_window.h"
#include "tools/court_picture.h"
#include "tools/utf8.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <cmath>

namespace velkaro {

namespace {

constexpr long DefaultWidth = 1000;
// Token pictures in vector files: sharp when zoomed in.
constexpr qreal VectorPictureRatio = 4;
constexpr double PointsPerPixel = 0.75;

enum class PictureFormat { Png, Svg, Pdf };

PictureFormat pictureFormatOf(const std::string& path)
{
    const QString name = QString::fromStdString(path).toLower();
    if (name.endsWith(".png"))
        return PictureFormat::Png;
    if (name.endsWith(".svg"))
        return PictureFormat::Svg;
    if (name.endsWith(".pdf"))
        return PictureFormat::Pdf;
    throw BookError("the picture " + path + " must end in .png, .svg or .pdf");
}

struct StepRange {
    int first = 0, last = 0;
};

StepRange stepRangeOf(const std::string& text)
{
    const size_t dash = text.find('-');
    if (dash == std::string::npos)
        throw BookError("--paths takes FIRST-LAST, for example 1-3, not \"" + text + "\"");
    const StepRange range{static_cast<int>(wholeNumberIn(text.substr(0, dash), "the first step of --paths", 1, 32767)),
                          static_cast<int>(wholeNumberIn(text.substr(dash + 1), "the last step of --paths", 1, 32767))};
    if (range.first >= range.last)
        throw BookError("--paths needs a first step before the last, not " + text);
    return range;
}

void commit(QSaveFile& file)
{
    if (!file.commit())
        throw BookError("cannot write " + file.fileName().toStdString() + ": " + file.errorString().toStdString());
}

void writePicture(const std::string& path, PictureFormat format, MainWindow& w, const RecordingCanvas& court,
                  QSize pixels)
{
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        throw BookError("cannot write " + path + ": " + file.errorString().toStdString());
    PictureCache pictures(format == PictureFormat::Png ? 1 : VectorPictureRatio);
    QPainter painter;

    switch (format) {
    case PictureFormat::Png: {
        QImage image(pixels, QImage::Format_RGB32);
        painter.begin(&image);
        paintCourtPanel(painter, {0, 0}, pixels.width(), w, court, pictures);
        painter.end();
        if (!image.save(&file, "PNG"))
            throw BookError("cannot write " + path);
        break;
    }
    case PictureFormat::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(pixels);
        svg.setViewBox(QRect(QPoint(0, 0), pixels));
        svg.setTitle(fromCp1252(w.playList().Caption));
        if (!painter.begin(&svg))
            throw BookError("cannot write " + path);
        paintCourtPanel(painter, {0, 0}, pixels.width(), w, court, pictures);
        painter.end();
        break;
    }
    case PictureFormat::Pdf: {
        QPdfWriter pdf(&file);
        pdf.setPageSize(QPageSize(QSizeF(pixels) * PointsPerPixel, QPageSize::Point, QString(), QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setTitle(fromCp1252(w.playList().Caption));
        pdf.setCreator(QStringLiteral("velkaro-book"));
        if (!painter.begin(&pdf))
            throw BookError("cannot write " + path);
        paintCourtPanel(painter, {0, 0}, pdf.width(), w, court, pictures);
        painter.end();
        break;
    }
    }
    commit(file);
}

} // namespace

int renderCommand(const CommandLine& line, std::ostream& out, std::ostream& notes)
{
    expectArguments(line, {"FILE", "PLAY", "STEP"}, {"-o", "--paths", "--width", "--uniform-numbers"});
    const std::string& path = line.operands[0];
    const long play = wholeNumber(line.operands[1], "PLAY");
    const long step = wholeNumberIn(line.operands[2], "STEP", 1, 32767);
    if (!line.output)
        throw BookError("render needs -o OUT.png, OUT.svg or OUT.pdf");
    const PictureFormat format = pictureFormatOf(*line.output);
    const long width = line.width ? wholeNumberIn(*line.width, "the width", 16, 20000) : DefaultWidth;
    const StepRange paths = line.paths ? stepRangeOf(*line.paths) : StepRange{};
    playbookBaseOf(path);
    requireReadable(path);

    // The court panel is `width` pixels wide: the reference court at this scale.
    BookWindow book(static_cast<double>(width) * twipsPerPixel / ReferenceCourtWidth);
    MainWindow& w = book.w;
    book.openPlaybook(path);
    // The boxes of the open (names without their closing "|") are check's business.
    const size_t opened = book.platform.messages.size();
    book.selectPlay(play);
    book.selectStep(step);
    if (paths.last > w.stepList().listCount())
        throw BookError("--paths " + *line.paths + " goes beyond the " + std::to_string(w.stepList().listCount()) +
                        " steps of play " + std::to_string(play));
    if (line.uniformNumbers) {
        w.chkQuiz1[UniformNumbersBox].setValue(1);
        ShowCourtTokens(w, 0);  // the number labels of the players the count shows
    }
    drawShownStep(w, paths.first, paths.last);

    const QSize pixels(static_cast<int>(width),
                       static_cast<int>(std::lround(width * ReferenceCourtHeight / ReferenceCourtWidth)));
    writePicture(*line.output, format, w, book.court, pixels);
    for (const std::string& message : book.messagesFrom(opened))
        notes << "velkaro-book: the window showed: " << utf8(message) << "\n";
    out << "Wrote " << *line.output << " (" << pixels.width() << " x " << pixels.height() << ")\n";
    return 0;
}

} // namespace velkaro
