#pragma once

// A printed playbook on pages: a title page, then each play on pages of six steps in
// two columns, every step a picture with its notes. On a PDF file or on a printer.

#include "platform/printed_playbook.h"

#include <memory>
#include <string>

namespace velkaro {

// A4 pages into a PDF file that appears under its name once finished. Throws
// HandoutError.
std::unique_ptr<PrintedPlaybook> printToPdf(const std::string& path, const std::string& title, SceneStyle style);

struct PrinterChoice;
// The pages go to the printer (or the PDF file) the print dialog chose.
std::unique_ptr<PrintedPlaybook> printToPrinter(const PrinterChoice& printer, const std::string& title,
                                                SceneStyle style);

} // namespace velkaro
