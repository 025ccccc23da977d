#pragma once

// The web page of plays as one HTML file with everything inline: the courts, paths and
// tokens as SVG drawn by the hand-outs' painter, and a script that plays the moves.
// The file appears complete under its name or not at all.

#include "platform/play_page.h"

#include <memory>
#include <string>

namespace velkaro {

// `title` names the page; a page of more than one play lists them first.
std::unique_ptr<PlayPageWriter> openPlayPage(const std::string& path, const std::string& title,
                                             const PageSettings& settings);

} // namespace velkaro
