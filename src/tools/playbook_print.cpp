/*
 * Prints a playbook to PDF in one pass: the arguments are checked first, then the play list is
 * read, and the list and the open PDF go together to the page printing. What the window showed for
 * a play goes to `notes`, the closing summary to `out`.
 */
#include "tools/playbook_print.h"

#include "app/playbook_printing.h"
#include "platform/qt/printed_pages.h"
#include "storage/play_list.h"
#include "tools/book_error.h"
#include "tools/book_files.h"
#include "tools/book_window.h"
#include "tools/utf8.h"

#include <QString>

#include <set>

namespace velkaro {

int printCommand(const CommandLine& line, std::ostream& out, std::ostream& notes)
{
    expectArguments(line, {"FILE"}, {"-o", "--court-colours", "--no-caption", "--player"});
    const std::string& path = line.operands[0];
    if (!line.output)
        throw BookError("print needs -o OUT.pdf");
    const std::string& output = *line.output;
    // Letter case does not matter: "book.PDF" passes, "book.pdf.txt" throws before the playbook is
    // read or the PDF begun.
    if (!QString::fromStdString(output).endsWith(".pdf", Qt::CaseInsensitive))
        throw BookError("the printable playbook " + output + " must end in .pdf");
    requireReadable(path);
    const PlayListFile list = readPlayList(path, TitleLine::Skip);

    const auto pages = printToPdf(output, list.title, line.courtColours ? SceneStyle::Court : SceneStyle::Paper);
    PrintProgress progress;
    // The set starts empty on each call, so a text repeated within one call is written once, in
    // order of first appearance, yet appears again for another play.
    progress.messagesShown = [&notes](const PlayListEntry& entry, const std::vector<std::string>& messages) {
        std::set<std::string> shown;
        for (const std::string& message : messages)
            if (shown.insert(message).second)
                notes << "velkaro-book: play " << entry.number << " \"" << utf8(entry.name)
                      << "\": the window showed: " << utf8(message) << "\n";
    };
    printPlays(path, list, *pages, handoutOptions(line), progress);
    // Comes before the summary, so "Wrote" is printed only after finishing has returned without
    // throwing.
    pages->finish();
    out << "Wrote " << output << ": " << list.entries.size() << (list.entries.size() == 1 ? " play" : " plays")
        << " on " << pages->pages() << " pages\n";
    return 0;
}

} // namespace velkaro
