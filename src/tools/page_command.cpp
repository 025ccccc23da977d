/*
 * Writes one play or all plays of a playbook to an HTML page by driving a BookWindow. The
 * arguments are checked before the playbook is opened; then each chosen row of the play list is
 * shown in the window and added to the page writer from there. Messages the window gave after
 * opening go to notes, and the closing summary goes to out.
 */
#include "tools/page_command.h"

#include "app/play_page.h"
#include "platform/qt/play_page_file.h"
#include "tools/book_error.h"
#include "tools/book_window.h"
#include "tools/utf8.h"
#include "window/main_window.h"
#include "court/court_view.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>
#include <vector>

namespace velkaro {

namespace {

bool endsWithIgnoringCase(std::string_view name, std::string_view ending)
{
    // The size test must come first, or the subtraction would reach before the start of a short
    // name. The casts are needed because tolower is undefined for negative values.
    return name.size() >= ending.size() &&
           std::equal(ending.begin(), ending.end(), name.end() - static_cast<std::ptrdiff_t>(ending.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                      });
}

bool isPageName(const std::string& path)
{
    return endsWithIgnoringCase(path, ".html") || endsWithIgnoringCase(path, ".htm");
}

} // namespace

int pageCommand(const CommandLine& line, std::ostream& out, std::ostream& notes)
{
    expectArguments(line, {"FILE", "PLAY"}, {"-o", "--uniform-numbers", "--frames-per-move", "--player"});
    const std::string& path = line.operands[0];
    const bool wholePlaybook = line.operands[1] == "all";
    // The 0 for all plays is never compared, since wholePlaybook is tested first in the loop
    // below.
    const long play = wholePlaybook ? 0 : wholeNumber(line.operands[1], "PLAY");
    if (!line.output || !isPageName(*line.output))
        throw BookError("page needs -o OUT.html");
    PageSettings settings;
    if (line.framesPerMove)
        settings.framesPerMove = static_cast<int>(wholeNumberIn(*line.framesPerMove, "the frames a move", 1, 1000));
    settings.player = handoutOptions(line).player;

    BookWindow book(1);
    MainWindow& w = book.w;
    book.openPlaybook(path);
    // Counted after opening, so messages from the opening itself are not repeated in notes.
    const size_t opened = book.platform.messages.size();
    if (line.uniformNumbers)
        w.uniformNumbersBox.setValue(1);
    ComboBox& plays = w.playBox;
    std::vector<int> chosen;
    for (int i = 0; i < plays.listCount(); ++i)
        if (wholePlaybook || plays.itemData(i) == play)
            chosen.push_back(i);
    // Tested before the page is opened, so a wrong play number starts no output; chosen[0] below
    // also relies on it.
    if (chosen.empty())
        throw BookError(wholePlaybook ? "there are no plays in " + path
                                      : "there is no play number " + std::to_string(play) + " in " + path);
    // A page of one play is named for it; the first of a play number's entries is the one.
    if (!wholePlaybook)
        chosen.resize(1);
    const std::unique_ptr<PlayPageWriter> page =
        openPlayPage(*line.output, wholePlaybook ? w.playbookTitle() : plays.item(chosen[0]), settings);
    for (const int i : chosen) {
        if (plays.listIndex() != i)
            plays.setListIndex(i);
        // Runs for each play after its row is selected and before addShownPlay reads the window.
        if (line.uniformNumbers)
            showCourtTokens(w, 0);
        addShownPlay(w, book.platform, plays.item(i), *page);
    }
    // The messages are collected after this, so those raised while plays were added are included.
    page->finish();
    for (const std::string& message : book.messagesFrom(opened))
        notes << "velkaro-book: the window showed: " << utf8(message) << "\n";
    out << "Wrote " << *line.output << " (" << chosen.size() << (chosen.size() == 1 ? " play" : " plays") << ")\n";
    return 0;
}

} // namespace velkaro
