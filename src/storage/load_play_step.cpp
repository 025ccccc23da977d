#include "storage/load_play_step.h"

#include "platform/text_file.h"

namespace velkaro {

namespace {

const char* const DefaultPlaybook = "plays.sit";

bool canOpen(const std::string& path)
{
    try {
        LineReader probe(path);
        return true;
    } catch (const FileError&) {
        return false;
    }
}

// Appends an empty playbook (the title and a separator line) to the default playbook
// in the current folder; false when that cannot be written.
bool createDefaultPlaybook(const std::string& title)
{
    try {
        LineWriter writer(DefaultPlaybook, LineWriter::Mode::Append);
        writer.writeLine(title);
        writer.writeLine("|");
        writer.commit();
        return true;
    } catch (const FileError&) {
        return false;
    }
}

// False when the file stays unreadable after the default playbook was created.
bool ensureReadable(const std::string& path, const std::string& title, std::vector<std::string>& messages)
{
    if (canOpen(path))
        return true;
    messages.push_back("Play File Not Found.  Creating new play file");
    if (createDefaultPlaybook(title))
        messages.push_back("file created");
    if (canOpen(path))
        return true;
    messages.push_back("Play file could not be opened: " + path);
    return false;
}

} // namespace

PlayStepContents playStepContents(PlayStepLines lines)
{
    PlayStepContents contents;
    contents.title = std::move(lines.title);
    contents.header = parseHeader(lines.headers);
    if (lines.step)
        contents.step = parseStep(*lines.step);
    return contents;
}

PlayStepContents readPlayStepContents(const std::string& path, long playNumber, long stepIndex, const PlayIndex* index)
{
    return playStepContents(readPlayStep(path, playNumber, stepIndex, index));
}

LoadedPlayStep loadPlayStepFile(const std::string& path, long playNumber, long stepIndex, const std::string& title,
                                const PlayIndex* index)
{
    LoadedPlayStep loaded;
    loaded.opened = ensureReadable(path, title, loaded.messages);
    if (!loaded.opened)
        return loaded;
    try {
        loaded.contents = readPlayStepContents(path, playNumber, stepIndex, index);
    } catch (const PlayStepReadError& e) {
        // Broken off while being read: what was read before the error still applies.
        PlayStepLines read = e.read;
        if (!e.titleRead)
            read.title = title;  // the title shown stays
        loaded.contents = playStepContents(std::move(read));
        loaded.brokenOff = true;
        loaded.messages.push_back("Step not found");
    } catch (const FileError&) {
        loaded.messages.push_back("Step not found");
    }
    return loaded;
}

} // namespace velkaro
