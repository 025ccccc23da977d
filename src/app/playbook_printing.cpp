#include "app/playbook_printing.h"

#include "window/main_window.h"
#include "app/offscreen_play.h"
#include "court/court_view.h"
#include "platform/handout_error.h"
#include "platform/text_file.h"
#include "storage/playbook_format.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

namespace velkaro {

namespace {

// A folder of its own for the one-play playbooks, removed at the end.
class WorkFolder {
public:
    WorkFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velkaro-print-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw HandoutError("cannot create a work folder in " + std::filesystem::temp_directory_path().string());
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
        throw HandoutError("cannot write the work file " + sitPath);
}

// Shows the one play of `base` as the open shows a first play.
void showOnlyPlay(MainWindow& w, const std::string& base, const std::string& title, const PlayListEntry& play)
{
    w.playbookBase = base;
    w.setPlaybookTitle(title);
    w.playBox.clear();
    w.playList.clear();
    w.playBox.addItem(play.name, play.number);
    w.playList.addItem(play.name);
    w.stepList.setListIndex(0);
    w.playBox.setListIndex(0);
}

} // namespace

bool printPlays(const std::string& sitPath, const PlayListFile& list, PrintedPlaybook& out,
                const HandoutOptions& options, const PrintProgress& progress)
{
    const auto index = indexPlayLines(sitPath, list.entries);
    WorkFolder work;
    const std::string playBase = work.path() + "/play";
    out.titlePage(list.title, list.entries.size(), sitPath);
    int printed = 0;
    for (const PlayListEntry& entry : list.entries) {
        writePlayPlaybook(sitPath, index.at(trimmedNumber(entry.number)), list.title, playBase + ".sit");
        OffscreenWindow play;
        MainWindow& w = play.w;
        showOnlyPlay(w, playBase, list.title, entry);
        const int steps = w.stepList.listCount();
        for (int step = 1; step <= steps; ++step) {
            if (w.stepList.listIndex() != step - 1)
                w.stepList.setListIndex(step - 1);
            // The moves from the step before lead into this one.
            drawShownStep(w, step - 1, step);
            out.step({entry.name, entry.number, steps, step, handoutScene(w, options), w.notesBox.text(),
                      !w.playNotFound});
        }
        if (progress.messagesShown)
            progress.messagesShown(entry, play.platform.messageTexts());
        if (progress.playPrinted && !progress.playPrinted(++printed))
            return false;
    }
    return true;
}

} // namespace velkaro
