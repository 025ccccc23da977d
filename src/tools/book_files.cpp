/*
 * Turns a playbook file name from the command line into the base name the window works with, and
 * probes that a file opens; either failure surfaces as BookError.
 */
#include "tools/book_files.h"

#include "platform/text_file.h"
#include "tools/book_error.h"

namespace velkaro {

namespace {

const std::string SitExtension = ".sit";

} // namespace

std::string playbookBaseOf(const std::string& sitPath)
{
    // The size test also refuses a bare ".sit", which would leave an empty base.
    if (sitPath.size() <= SitExtension.size() || !sitPath.ends_with(SitExtension))
        throw BookError(sitPath + " is not a playbook: its name must end in .sit");
    return sitPath.substr(0, sitPath.size() - SitExtension.size());
}

void requireReadable(const std::string& path)
{
    try {
        LineReader probe(path);
    } catch (const FileError& e) {
        throw BookError(e.what());
    }
}

} // namespace velkaro
