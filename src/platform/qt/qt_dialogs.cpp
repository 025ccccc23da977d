// The save-file dialog, the print dialog and the progress dialog of the Qt platform.

#include "platform/qt/qt_platform.h"

#include "platform/qt/text_codec.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

namespace velkaro {

namespace {

// Upper end of the width box, in pixels. QSpinBox keeps its value within the range, so a larger
// request.width is cut down to this.
constexpr int LargestPicture = 8000;

// The extension a filter such as "PNG picture (*.png)" offers.
QString extensionOf(const QString& filter)
{
    // The first "*.ext" pattern wins, and the capture leaves out the star: "PNG picture (*.png)"
    // gives ".png". A filter without such a pattern gives an empty string.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\\*(\\.\\w+)")).match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

// Whether a hand-out carries its caption band.
QCheckBox* captionBox(QWidget* parent)
{
    auto* box = new QCheckBox(QStringLiteral("Caption: play name, step and notes"), parent);
    box->setChecked(true);
    return box;
}

// Whose paths stand out: none, or a uniform number; the index is the number.
QComboBox* playerBox(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->addItem(QStringLiteral("None"));
    // Both dialogs hand currentIndex() on as the number, so an entry put in before or between
    // these would shift the numbers after it.
    for (int number = 1; number <= 5; ++number)
        box->addItem(QString::number(number));
    return box;
}

} // namespace

// Returns nothing on cancel. The extra fields are children of the dialog and must be read before
// it goes out of scope. A field that was not asked for leaves its pointer null, which the end of
// the method turns into a default.
std::optional<SaveChoice> QtPlatform::chooseSaveFile(const SaveRequest& request)
{
    sync();
    QFileDialog dialog(QApplication::activeWindow(), fromCp1252(request.title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt's own dialog, so the width can sit in it on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList filters;
    for (const std::string& filter : request.filters)
        filters << QString::fromStdString(filter);
    dialog.setNameFilters(filters);
    dialog.selectFile(fromCp1252(request.suggestedName));
    QSpinBox* width = nullptr;
    if (request.width > 0) {
        width = new QSpinBox(&dialog);
        width->setRange(100, LargestPicture);
        width->setSingleStep(100);
        width->setValue(request.width);
        width->setSuffix(QStringLiteral(" pixels"));
        // The row count is the index of the first free row below Qt's own fields. In a layout that
        // is not a grid the box would not be placed, though its value would still be read.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            const int row = grid->rowCount();
            grid->addWidget(new QLabel(QStringLiteral("Width:"), &dialog), row, 0);
            grid->addWidget(width, row, 1);
        }
    }
    QCheckBox* caption = nullptr;
    QComboBox* player = nullptr;
    if (request.handoutOptions) {
        if (request.captionOption)
            caption = captionBox(&dialog);
        player = playerBox(&dialog);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            // Counted afresh, as the width may have taken a row. With 5 rows so far the caption
            // box goes into row 5 and the player box into row 6; without a caption box the player
            // box takes row 5.
            int row = grid->rowCount();
            if (caption)
                grid->addWidget(caption, row++, 1);
            grid->addWidget(new QLabel(QStringLiteral("Highlight player:"), &dialog), row, 0);
            grid->addWidget(player, row, 1);
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    QString path = dialog.selectedFiles().first();
    // A name typed without its kind gets the one of the chosen filter.
    const QString extension = extensionOf(dialog.selectedNameFilter());
    // The ending of any offered filter counts, not just the chosen one, and case is ignored. With
    // PNG and GIF on offer "play.GIF" stays as typed, while "play" under the PNG filter becomes
    // "play.png".
    bool known = false;
    for (const QString& filter : filters)
        known = known || path.endsWith(extensionOf(filter), Qt::CaseInsensitive);
    if (!known)
        path += extension;
    // encodeName gives the bytes the file system expects. A width of 0 means that none was asked
    // for.
    SaveChoice choice{QFile::encodeName(path).toStdString(), width ? width->value() : 0};
    // Without a caption box the caption counts as wanted.
    if (player)
        choice.handout = {!caption || caption->isChecked(), player->currentIndex()};
    return choice;
}

std::optional<PrinterChoice> QtPlatform::choosePrinter(const std::string& documentName)
{
    sync();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(fromCp1252(documentName));
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    auto* options = new QWidget;
    options->setWindowTitle(QStringLiteral("Hand-out"));
    auto* layout = new QVBoxLayout(options);
    QCheckBox* caption = captionBox(options);
    layout->addWidget(caption);
    layout->addWidget(new QLabel(QStringLiteral("Highlight player:"), options));
    QComboBox* player = playerBox(options);
    layout->addWidget(player);
    layout->addStretch();
    // The dialog takes ownership of the tab, so both boxes live as long as it does and can still
    // be read after exec().
    dialog.setOptionTabs({options});
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    PrinterChoice choice;
    // The dialog has written the user's choices into printer. A PDF file needs only its path; the
    // printer's name and the copies are filled in for paper alone.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        choice.pdfPath = QFile::encodeName(printer.outputFileName()).toStdString();
    else {
        choice.printerName = printer.printerName().toStdString();
        choice.copies = printer.copyCount();
    }
    choice.handout = {caption->isChecked(), player->currentIndex()};
    return choice;
}

void QtPlatform::beginProgress(const std::string& text, int total)
{
    sync();
    progress_ = std::make_unique<QProgressDialog>(fromCp1252(text), QStringLiteral("Cancel"), 0, total,
                                                  QApplication::activeWindow());
    progress_->setWindowTitle(QStringLiteral("Velkaro"));
    progress_->setWindowModality(Qt::ApplicationModal);
    // Work that Qt expects to finish within 300 ms shows no dialog. The setValue(0) below starts
    // that clock.
    progress_->setMinimumDuration(300);
    progress_->setValue(0);
}

bool QtPlatform::progress(int done)
{
    // With no dialog open the work is told to go on.
    if (!progress_)
        return true;
    // A modal progress dialog lets events run as it updates.
    progress_->setValue(done);
    // Lets a waiting click on Cancel reach the dialog before it is asked. Other events run here
    // too, so handlers may run in the middle of the caller's work.
    QApplication::processEvents();
    return !progress_->wasCanceled();
}

void QtPlatform::endProgress()
{
    progress_.reset();
    sync();
}

} // namespace velkaro
