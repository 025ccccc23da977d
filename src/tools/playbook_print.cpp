#include "tools/playbook_print.h"

#include "window/main_window.h"
#include "platform/text_file.h"
#include "storage/play_list.h"
#include "storage/playbook_format.h"
#include "tools/book_error.h"
#include "tools/book_files.h"
#include "tools/book_window.h"
#include "tools/court_picture.h"
#include "tools/utf8.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <utility>

namespace velkaro {

namespace {

// Page layout in points.
constexpr double Margin = 36;
constexpr int Columns = 2;
constexpr int Rows = 3;
constexpr int StepsPerPage = Columns * Rows;
constexpr double Gap = 14;
constexpr double HeadingHeight = 46;
constexpr double CaptionHeight = 13;
constexpr double NotesHeight = 48;
// Token pictures: sharp when the page is zoomed in.
constexpr qreal PictureRatio = 3;

const QColor Grey(110, 110, 110);

// A folder of its own for the one-play playbooks, removed at the end.
class WorkFolder {
public:
    WorkFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velkaro-book-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw BookError("cannot create a work folder in " + std::filesystem::temp_directory_path().string());
        path_ = pattern;
    }
    ~WorkFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct LineSpan {
    std::uint64_t offset = 0;
    std::size_t length = 0;
};

// Where every line of each listed play stands, by the play number its key ends with,
// found in one pass: each play is then read without going through the file again.
std::map<std::string, std::vector<LineSpan>> indexPlayLines(const std::string& path,
                                                            const std::vector<PlayListEntry>& plays)
{
    std::map<std::string, std::vector<LineSpan>> index;
    for (const PlayListEntry& play : plays)
        index[trimmedNumber(play.number)];
    LineReader reader(path);
    std::string line;
    bool title = true;
    while (reader.readLine(line)) {
        if (std::exchange(title, false))
            continue;
        const std::optional<std::string_view> number = keyPlayNumber(lineKey(line));
        if (!number)
            continue;
        const auto found = index.find(std::string(*number));
        if (found != index.end())
            found->second.push_back({reader.lineOffset(), line.size()});
    }
    return index;
}

// A playbook of the title and the lines of one play, in file order: every line a load
// of that play can read, so loads from it read what they would read from the whole file.
void writePlayPlaybook(const std::string& source, const std::vector<LineSpan>& lines, const std::string& title,
                       const std::string& sitPath)
{
    PositionedReader reader(source);
    std::ofstream out(sitPath, std::ios::binary | std::ios::trunc);
    out << title << "\r\n";
    std::string line;
    for (const LineSpan& span : lines) {
        reader.readAt(span.offset, span.length, line);
        out << line << "\r\n";
    }
    out.close();
    if (!out)
        throw BookError("cannot write the work file " + sitPath);
}

QFont font(double points, bool bold = false, bool italic = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

class PagePrinter {
public:
    PagePrinter(QPdfWriter& pdf, QPainter& painter)
        : pdf_(pdf), painter_(painter), unit_(pdf.resolution() / 72.0), pictures_(PictureRatio)
    {
    }

    void titlePage(const std::string& title, size_t plays, const std::string& fileName)
    {
        const double width = pdf_.width();
        const double top = pdf_.height() * 0.3;
        painter_.setPen(Qt::black);
        painter_.setFont(font(24, true));
        QRectF used;
        painter_.drawText(QRectF(0, top, width, pt(120)), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                          fromCp1252(title), &used);
        painter_.setFont(font(14));
        const QString count = QString::number(plays) + (plays == 1 ? " play" : " plays");
        painter_.drawText(QRectF(0, used.bottom() + pt(18), width, pt(24)), Qt::AlignHCenter, count);
        painter_.setPen(Grey);
        painter_.setFont(font(10));
        painter_.drawText(QRectF(0, used.bottom() + pt(48), width, pt(18)), Qt::AlignHCenter,
                          QFileInfo(QString::fromStdString(fileName)).fileName());
        ++pages_;
    }

    // The play's pages; its window shows the play with its steps listed.
    void play(const PlayListEntry& entry, BookWindow& book)
    {
        MainWindow& w = book.w;
        const int steps = w.stepList().listCount();
        for (int step = 1; step <= steps; ++step) {
            const int cell = (step - 1) % StepsPerPage;
            if (cell == 0)
                newPage(entry, steps, step > 1);
            book.selectStep(step);
            // The paths from the step before lead into this one.
            drawShownStep(w, step - 1, step);
            stepCell(cell, step, book);
        }
    }

    int pages() const { return pages_; }

private:
    double pt(double points) const { return points * unit_; }

    void newPage(const PlayListEntry& entry, int steps, bool continued)
    {
        pdf_.newPage();
        ++pages_;
        painter_.setPen(Qt::black);
        painter_.setFont(font(16, true));
        const QString name = fromCp1252(entry.name) + (continued ? QStringLiteral(" (continued)") : QString());
        painter_.drawText(QRectF(0, 0, pdf_.width(), pt(24)), Qt::AlignLeft | Qt::AlignTop, name);
        painter_.setPen(Grey);
        painter_.setFont(font(9));
        painter_.drawText(QRectF(0, pt(24), pdf_.width(), pt(14)), Qt::AlignLeft | Qt::AlignTop,
                          QStringLiteral("Play %1, %2 step%3").arg(entry.number).arg(steps).arg(steps == 1 ? "" : "s"));
    }

    void stepCell(int cell, int step, BookWindow& book)
    {
        MainWindow& w = book.w;
        const double cellWidth = (pdf_.width() - pt(Gap) * (Columns - 1)) / Columns;
        const double cellHeight = (pdf_.height() - pt(HeadingHeight) - pt(Gap) * (Rows - 1)) / Rows;
        const double left = (cell % Columns) * (cellWidth + pt(Gap));
        const double top = pt(HeadingHeight) + (cell / Columns) * (cellHeight + pt(Gap));

        painter_.setPen(Qt::black);
        painter_.setFont(font(9, true));
        const QRectF caption(left, top, cellWidth, pt(CaptionHeight));
        painter_.drawText(caption, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Step %1").arg(step));

        const double aspect = w.panelField.Height / w.panelField.Width;
        const double pictureHeight = std::min(cellHeight - pt(CaptionHeight + NotesHeight), cellWidth * aspect);
        const double pictureWidth = pictureHeight / aspect;
        const QPointF pictureTop(left, top + pt(CaptionHeight));
        paintCourtPanel(painter_, pictureTop, pictureWidth, w, book.court, pictures_);
        painter_.setPen(QPen(Grey, pt(0.5)));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(QRectF(pictureTop, QSizeF(pictureWidth, pictureHeight)));

        const QRectF notes(left, pictureTop.y() + pictureHeight + pt(4), cellWidth,
                           top + cellHeight - (pictureTop.y() + pictureHeight + pt(4)));
        painter_.save();
        painter_.setClipRect(notes);
        if (w.PlayNotFound() == "N") {
            painter_.setPen(Grey);
            painter_.setFont(font(8, false, true));
            painter_.drawText(notes, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                              QStringLiteral("Not in the file yet: the tokens stand at their design places."));
        } else {
            painter_.setPen(Qt::black);
            painter_.setFont(font(8));
            painter_.drawText(notes, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, fromCp1252(w.txtSituations.text()));
        }
        painter_.restore();
    }

    QPdfWriter& pdf_;
    QPainter& painter_;
    double unit_;
    PictureCache pictures_;
    int pages_ = 0;
};

} // namespace

int printCommand(const CommandLine& line, std::ostream& out, std::ostream& notes)
{
    expectArguments(line, {"FILE"}, {"-o"});
    const std::string& path = line.operands[0];
    if (!line.output)
        throw BookError("print needs -o OUT.pdf");
    const std::string& output = *line.output;
    if (!QString::fromStdString(output).endsWith(".pdf", Qt::CaseInsensitive))
        throw BookError("the printable playbook " + output + " must end in .pdf");
    requireReadable(path);
    const PlayListFile list = readPlayList(path, TitleLine::Skip);
    const auto index = indexPlayLines(path, list.entries);
    WorkFolder work;
    const std::string playBase = work.path() + "/play";

    QSaveFile file(QString::fromStdString(output));
    if (!file.open(QIODevice::WriteOnly))
        throw BookError("cannot write " + output + ": " + file.errorString().toStdString());
    QPdfWriter pdf(&file);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(Margin, Margin, Margin, Margin), QPageLayout::Point);
    pdf.setTitle(fromCp1252(list.title));
    pdf.setCreator(QStringLiteral("velkaro-book"));
    QPainter painter;
    if (!painter.begin(&pdf))
        throw BookError("cannot write " + output);
    PagePrinter printer(pdf, painter);
    printer.titlePage(list.title, list.entries.size(), path);

    for (const PlayListEntry& entry : list.entries) {
        writePlayPlaybook(path, index.at(trimmedNumber(entry.number)), list.title, playBase + ".sit");
        BookWindow book(1);
        book.openPlay(playBase, list.title, entry);
        printer.play(entry, book);
        std::set<std::string> shown;
        for (const std::string& message : book.messagesFrom(0))
            if (shown.insert(message).second)
                notes << "velkaro-book: play " << entry.number << " \"" << utf8(entry.name)
                      << "\": the window showed: " << utf8(message) << "\n";
    }
    painter.end();
    if (!file.commit())
        throw BookError("cannot write " + output + ": " + file.errorString().toStdString());
    out << "Wrote " << output << ": " << list.entries.size() << (list.entries.size() == 1 ? " play" : " plays")
        << " on " << printer.pages() << " pages\n";
    return 0;
}

} // namespace velkaro
