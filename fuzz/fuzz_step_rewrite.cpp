// The step rewrite on any bytes, for header and step keys chosen by the first input
// bytes: the new playbook is the title, every line copied with the first header and
// every line of the two steps replaced (a step appended when it had none), each line
// ended by CR LF; the previous file becomes the backup.

#include "fuzz_support.h"
#include "storage/playbook_edits.h"
#include "storage/playbook_format.h"

using namespace velkaro;

namespace {

constexpr std::size_t Choices = 3;  // bytes that choose the play and the two steps

// What the rewrite should write.
std::string expectedRewrite(std::string_view original, const std::string& title, const PlayRewrite& rewrite)
{
    std::vector<std::string> lines = testing::splitLines(original);
    std::vector<std::string> result{title};
    bool headerWritten = false;
    std::vector<bool> stepWritten(rewrite.steps.size());
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view key = lineKey(lines[i]);
        std::size_t step = 0;
        while (step < rewrite.steps.size() && rewrite.steps[step].key != key)
            ++step;
        if (key == rewrite.headerKey && !headerWritten) {
            result.push_back(rewrite.headerLine);
            headerWritten = true;
        } else if (step < rewrite.steps.size()) {
            result.push_back(rewrite.steps[step].line);
            stepWritten[step] = true;
        } else {
            result.push_back(lines[i]);
        }
    }
    for (std::size_t step = 0; step < rewrite.steps.size(); ++step) {
        if (!stepWritten[step])
            result.push_back(rewrite.steps[step].line);
    }
    return testing::joinLines(result);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < Choices)
        return 0;
    const long play = data[0] % 5 - 1;
    const long step = data[1] % 5;
    const long laterStep = step + 1 + data[2] % 3;
    const std::string_view original = fuzz::asText(data + Choices, size - Choices);
    const std::string base = fuzz::scratchFolder() + "/plays";
    fuzz::writeFile(base + ".sit", original);

    const std::string title = "Rewritten";
    const PlayRewrite rewrite{headerKey(play), headerKey(play) + "|new header|",
                              {{stepKey(step, play), stepKey(step, play) + "|new step|"},
                               {stepKey(laterStep, play), stepKey(laterStep, play) + "|later step|"}}};
    const std::string expected = expectedRewrite(original, title, rewrite);
    PlaybookRewrite locked = lockForSave(base);
    playStepsEdit(locked, title, rewrite);
    fuzz::check(fuzz::readFile(base + ".sit") == expected, "the rewritten playbook is not the expected one");
    fuzz::check(fuzz::readFile(base + ".bak") == original, "the backup is not the previous playbook");
    return 0;
}
