/*
 * Lays plays out as a grid of step pictures with captions on A4 pages, for a PDF file or a
 * printer. PagedPlaybook does the drawing for both; the PDF class wraps it around a file and
 * writer of its own, while the printer class inherits from it. The calls go in order: the title
 * page if wanted, then the steps of each play from step 1 on, then finish(). Without finish() the
 * PDF does not appear under its name and the print job is aborted. Failures to open, begin, end or
 * commit are thrown as HandoutError.
 */
#include "platform/qt/printed_pages.h"

#include "platform/handout_error.h"
#include "platform/platform.h"
#include "platform/qt/caption_band.h"
#include "platform/qt/scene_painter.h"
#include "platform/qt/text_codec.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>
#include <optional>

namespace velkaro {

namespace {

// Page layout in points.
constexpr double Margin = 36;
// Cells fill row by row. A4 less its margins is about 523 by 770 points, which makes a cell about
// 254.6 wide and 232 high.
constexpr int Columns = 2;
constexpr int Rows = 3;
constexpr int StepsPerPage = Columns * Rows;
constexpr double Gap = 14;
// Holds the play's name (24) and the line below it (14), which leaves 8 points free above the
// first row.
constexpr double HeadingHeight = 46;
// Also the height of the "continued" line at the top of a cell that takes the rest of a caption.
constexpr double CaptionHeight = 13;
// Together with CaptionHeight this keeps at least 61 points of each cell free below the picture,
// so a picture is at most about 171 points high.
constexpr double NotesHeight = 48;
// Caption letters shrink from the first size to the second, in points, before a caption
// goes on in the next cell.
constexpr double CaptionPoints = 8;
// In half-point steps this gives five sizes to try: 8, 7.5, 7, 6.5 and 6.
constexpr double MinimumCaptionPoints = 6;
// Token pictures: sharp when the page is zoomed in.
constexpr qreal PictureRatio = 3;

const QColor Grey(110, 110, 110);

// Sizes are true points that Qt scales to the device itself, so they must not go through pt(). The
// style hint asks for another sans serif face where DejaVu Sans is not installed.
QFont font(double points, bool bold = false, bool italic = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// Lays the playbook out on the pages of a device; the device ends the document when
// painting ends.
class PagedPlaybook : public PrintedPlaybook {
public:
    // The device must have its page size and margins already, because painting begins here and
    // opens the first page. unit_ is the number of device units in a point: at 1200 dpi, 1200 / 72
    // = 16.67.
    PagedPlaybook(QPagedPaintDevice& device, SceneStyle style)
        : device_(device), unit_(device.logicalDpiY() / 72.0), pictures_(PictureRatio), style_(style)
    {
        if (!painter_.begin(&device_))
            throw HandoutError("cannot print");
    }

    // Must come before any step: it draws on the page that painting opened and does not ask for a
    // new one. Counting that page makes the first step start another.
    void titlePage(const std::string& title, size_t plays, const std::string& fileName) override
    {
        const double width = device_.width();
        const double top = device_.height() * 0.3;
        painter_.setPen(Qt::black);
        painter_.setFont(font(24, true));
        // Receives the area the wrapped title really took. The lines below are placed from its
        // bottom edge, so a title of two lines pushes them down.
        QRectF used;
        painter_.drawText(QRectF(0, top, width, pt(120)), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                          fromCp1252(title), &used);
        painter_.setFont(font(14));
        const QString count = QString::number(plays) + (plays == 1 ? " play" : " plays");
        painter_.drawText(QRectF(0, used.bottom() + pt(18), width, pt(24)), Qt::AlignHCenter, count);
        painter_.setPen(Grey);
        painter_.setFont(font(10));
        // Starts 6 points below the play count, whose box runs from 18 to 42 points under the
        // title. Only the last part of the path is printed.
        painter_.drawText(QRectF(0, used.bottom() + pt(48), width, pt(18)), Qt::AlignHCenter,
                          QFileInfo(QString::fromStdString(fileName)).fileName());
        ++pages_;
    }

    void step(const PrintedStep& step) override
    {
        // Step numbers start at 1, and step 1 is what marks a new play. Resetting the count makes
        // nextCell() open a page whose heading lacks "(continued)", even if the last page has free
        // cells.
        if (step.step == 1)
            cell_ = 0;
        // Has to come before the position is read, since cellLeft() and cellTop() follow the cell
        // chosen here.
        nextCell(step);
        const double left = cellLeft(), top = cellTop();
        const double cellWidth = this->cellWidth(), cellHeight = this->cellHeight();

        // The scene's width and height must both be above zero, as the aspect is divided by below.
        const double aspect = step.scene.height / step.scene.width;
        // The picture takes the full cell width unless it would then reach into the caption's
        // space. A court twice as wide as high gets 254.6 by 127.3 points; a square one is held to
        // about 171 by 171 and stays at the left of the cell.
        const double pictureHeight = std::min(cellHeight - pt(CaptionHeight + NotesHeight), cellWidth * aspect);
        const double pictureWidth = pictureHeight / aspect;
        const QPointF pictureTop(left, top);
        paintScene(painter_, pictureTop, pictureWidth, step.scene, pictures_, style_);
        painter_.setPen(QPen(Grey, pt(0.5)));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(QRectF(pictureTop, QSizeF(pictureWidth, pictureHeight)));
        if (!step.scene.caption)
            return;

        // A copy, because the note may be replaced and the step passed in is const.
        HandoutCaption caption = *step.scene.caption;
        if (!step.inFile)
            caption.notes = "Not in the file yet: the tokens stand at their design places.";
        // The caption shrinks to its smallest size before it goes on in the next cell.
        const double bandTop = top + pictureHeight + pt(2);
        // What the picture leaves over, at least 59 points. A wide court leaves more: 232 - 127.3
        // - 2 is about 102.7.
        const double room = top + cellHeight - bandTop;
        std::optional<CaptionBand> band;
        // The first size whose band fits ends the loop. If none does, the band stays at 6 points
        // and is split over cells below. The loop runs at least once, so the band is set when it
        // is used.
        for (double size = CaptionPoints; size >= MinimumCaptionPoints - 0.01; size -= 0.5) {
            band.emplace(caption, cellWidth, pt(size));
            if (band->height() <= room)
                break;
        }
        // The result is the position in the band up to which it has been painted; it equals or
        // passes the band's height when nothing is left.
        double from = band->paintPart(painter_, QPointF(left, bandTop), 0, room);
        while (from < band->height()) {
            // A continuation uses up a cell of the play like a step does. If step 6 fills the page
            // and runs over, its rest takes the first cell of a new page and step 7 the second.
            // Pen and font are set after this call because a new page's heading changes both.
            nextCell(step);
            painter_.setPen(Grey);
            painter_.setFont(font(8, false, true));
            painter_.drawText(QRectF(cellLeft(), cellTop(), cellWidth, pt(CaptionHeight)), Qt::AlignLeft | Qt::AlignTop,
                              QStringLiteral("Step %1, continued").arg(step.step));
            const double next =
                band->paintPart(painter_, QPointF(cellLeft(), cellTop() + pt(CaptionHeight)), from,
                                cellHeight - pt(CaptionHeight));
            // Without this check a part that makes no progress would take new cells and pages for
            // ever.
            if (next <= from)
                break;  // a line taller than a whole cell cannot be placed anywhere
            from = next;
        }
    }

    int pages() const override { return pages_; }

protected:
    // Ending the painter is what completes the document on the device. Subclasses call this from
    // finish(), as what must follow differs between file and printer.
    void endPainting()
    {
        if (!painter_.end())
            throw HandoutError("cannot print");
    }

private:
    double pt(double points) const { return points * unit_; }

    // The next cell of the play: a new page for its first step and after a full page.
    void nextCell(const PrintedStep& step)
    {
        // True at 0, 6, 12 and so on. Only 0 is the start of a play, so the later pages are marked
        // as continued.
        if (cell_ % StepsPerPage == 0)
            newPage(step, cell_ > 0);
        // Taken before the count goes up: with 7 cells used, the next one is cell 1 of the page,
        // the second in its top row.
        currentCell_ = cell_ % StepsPerPage;
        ++cell_;
    }

    // Gaps lie only between cells, so there is one fewer than there are columns; the same holds
    // for the rows.
    double cellWidth() const { return (device_.width() - pt(Gap) * (Columns - 1)) / Columns; }
    double cellHeight() const { return (device_.height() - pt(HeadingHeight) - pt(Gap) * (Rows - 1)) / Rows; }
    // The remainder gives the column and, in cellTop(), the whole-number quotient gives the row.
    // Cell 3 is column 1, row 1: about 268.6 points from the left and 292 from the top.
    double cellLeft() const { return (currentCell_ % Columns) * (cellWidth() + pt(Gap)); }
    double cellTop() const { return pt(HeadingHeight) + (currentCell_ / Columns) * (cellHeight() + pt(Gap)); }

    void newPage(const PrintedStep& step, bool continued)
    {
        // Painting has already opened the first page. Asking for another while none is counted
        // would leave a blank sheet in front.
        if (pages_ > 0)
            device_.newPage();
        ++pages_;
        painter_.setPen(Qt::black);
        painter_.setFont(font(16, true));
        const QString name = fromCp1252(step.playName) + (continued ? QStringLiteral(" (continued)") : QString());
        painter_.drawText(QRectF(0, 0, device_.width(), pt(24)), Qt::AlignLeft | Qt::AlignTop, name);
        painter_.setPen(Grey);
        painter_.setFont(font(9));
        painter_.drawText(QRectF(0, pt(24), device_.width(), pt(14)), Qt::AlignLeft | Qt::AlignTop,
                          QStringLiteral("Play %1, %2 step%3")
                              .arg(step.playNumber)
                              .arg(step.playSteps)
                              .arg(step.playSteps == 1 ? "" : "s"));
    }

    QPagedPaintDevice& device_;
    QPainter painter_;
    double unit_;
    // Kept for the whole document and handed to each paintScene() call, so that steps can share
    // pictures.
    PictureCache pictures_;
    SceneStyle style_;
    int pages_ = 0;
    int cell_ = 0;         // cells of the play used so far
    int currentCell_ = 0;  // on the page
};

// Must run before a painter begins on the device. The layout then works with the area inside the
// margins, which is what the device reports as its width and height.
void setUpPages(QPagedPaintDevice& device)
{
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageMargins(QMarginsF(Margin, Margin, Margin, Margin), QPageLayout::Point);
}

// The file takes its name only when the document is finished.
class PdfPlaybook : public PrintedPlaybook {
public:
    // The order matters: the writer needs the open file, and the page set-up and title must be in
    // place before the layout is created, because its constructor begins painting.
    PdfPlaybook(const std::string& path, const std::string& title, SceneStyle style)
        : file_(QString::fromStdString(path))
    {
        if (!file_.open(QIODevice::WriteOnly))
            cannotWrite();
        pdf_.emplace(&file_);
        setUpPages(*pdf_);
        pdf_->setTitle(fromCp1252(title));
        pdf_->setCreator(QStringLiteral("Velkaro"));
        pages_.emplace(*pdf_, style);
    }

    void titlePage(const std::string& title, size_t plays, const std::string& fileName) override
    {
        pages_->titlePage(title, plays, fileName);
    }
    void step(const PrintedStep& step) override { pages_->step(step); }
    int pages() const override { return pages_->pages(); }
    void finish() override
    {
        // Painting ends first so that the end of the document is in the file before commit() gives
        // it its name. If ending throws, commit() is not reached and no file appears under that
        // name.
        pages_->finish();
        if (!file_.commit())
            cannotWrite();
    }

private:
    // The layout over the writer; finishing it ends the painting.
    class Pages : public PagedPlaybook {
    public:
        using PagedPlaybook::PagedPlaybook;
        // Only ends the painting; committing the file is left to the enclosing class, which owns
        // it.
        void finish() override { endPainting(); }
    };

    [[noreturn]] void cannotWrite()
    {
        // Reads the file's own error text, so it has to be called straight after the file
        // operation that failed.
        throw HandoutError("cannot write " + file_.fileName().toStdString() + ": " + file_.errorString().toStdString());
    }

    // Members are destroyed in reverse order: the layout with its painter, then the writer, then
    // the file. Keep this order, since each one uses the one declared before it. The optionals let
    // the constructor set up the writer before painting begins.
    QSaveFile file_;
    std::optional<QPdfWriter> pdf_;
    std::optional<Pages> pages_;
};

class PrinterPlaybook : public PagedPlaybook {
public:
    // The base class is initialised before the member, so the printer is still reachable through
    // the parameter there. Moving the pointer afterwards does not move the printer, and the base's
    // reference to it stays valid.
    PrinterPlaybook(std::unique_ptr<QPrinter> printer, SceneStyle style)
        : PagedPlaybook(*printer, style), printer_(std::move(printer))
    {
    }
    ~PrinterPlaybook() override
    {
        // Unfinished: nothing goes to the printer.
        if (!finished_)
            printer_->abort();
    }
    void finish() override
    {
        endPainting();
        // Set only once painting has ended without an error; if endPainting() throws, the
        // destructor still aborts the job.
        finished_ = true;
    }

private:
    std::unique_ptr<QPrinter> printer_;
    bool finished_ = false;
};

// Makes all settings here, before the layout begins painting on the printer.
std::unique_ptr<QPrinter> printerFor(const PrinterChoice& choice, const std::string& title)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(QString::fromStdString(choice.printerName));
    printer->setCopyCount(choice.copies);
    printer->setDocName(fromCp1252(title));
    printer->setCreator(QStringLiteral("Velkaro"));
    setUpPages(*printer);
    return printer;
}

} // namespace

// The title goes into the document's properties; the visible one is drawn by titlePage(). Throws
// at once if the file cannot be opened for writing.
std::unique_ptr<PrintedPlaybook> printToPdf(const std::string& path, const std::string& title, SceneStyle style)
{
    return std::make_unique<PdfPlaybook>(path, title, style);
}

std::unique_ptr<PrintedPlaybook> printToPrinter(const PrinterChoice& printer, const std::string& title,
                                                SceneStyle style)
{
    // An empty printer name selects the PDF file instead; the number of copies plays no part then.
    if (printer.printerName.empty())
        return printToPdf(printer.pdfPath, title, style);
    return std::make_unique<PrinterPlaybook>(printerFor(printer, title), style);
}

} // namespace velkaro
