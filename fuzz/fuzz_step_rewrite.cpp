// The step rewrite on any bytes, for header and step keys chosen by the first input
// bytes: the new playbook is the title, every line copied with the first header and
// every line of the step replaced (the step appended when it had none), each line
// ended by CR LF; the previous file becomes the backup.

#include "fuzz_support.h"
#include "storage/playbook_format.h"
#include "storage/step_rewrite.h"

using namespace velkaro;

namespace {

constexpr std::size_t Choices = 3;  // bytes that choose the play, the step and whether the header was written

// What the rewrite should write; sets `headerWritten` when it writes the header.
std::string expectedRewrite(std::string_view original, const std::string& title, const StepRewrite& rewrite,
                            bool& headerWritten)
{
    std::vector<std::string> lines = testing::splitLines(original);
    std::vector<std::string> result{title};
    bool stepWritten = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view key = lineKey(lines[i]);
        if (key == rewrite.headerKey && !headerWritten) {
            result.push_back(rewrite.headerLine);
            headerWritten = true;
        } else if (key == rewrite.stepKey) {
            result.push_back(rewrite.stepLine);
            stepWritten = true;
        } else {
            result.push_back(lines[i]);
        }
    }
    if (!stepWritten)
        result.push_back(rewrite.stepLine);
    return testing::joinLines(result);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < Choices)
        return 0;
    const long play = data[0] % 5 - 1;
    const long step = data[1] % 5;
    bool headerWritten = data[2] % 2 == 1;
    const std::string_view original = fuzz::asText(data + Choices, size - Choices);
    const std::string base = fuzz::scratchFolder() + "/plays";
    fuzz::writeFile(base + ".sit", original);

    const std::string title = "Rewritten";
    const StepRewrite rewrite{headerKey(play), headerKey(play) + "|new header|", stepKey(step, play),
                              stepKey(step, play) + "|new step|"};
    bool expectedHeaderWritten = headerWritten;
    const std::string expected = expectedRewrite(original, title, rewrite, expectedHeaderWritten);
    rewriteStep(base, title, rewrite, headerWritten);
    fuzz::check(fuzz::readFile(base + ".sit") == expected, "the rewritten playbook is not the expected one");
    fuzz::check(fuzz::readFile(base + ".bak") == original, "the backup is not the previous playbook");
    fuzz::check(headerWritten == expectedHeaderWritten, "the header mark is wrong");
    return 0;
}
