#pragma once

// The web page of plays: each play's steps handed to the page as pictures draw them,
// with the places the window's playback starts each move from.

#include "platform/play_page.h"

namespace velkaro {

class MainWindow;
class HeadlessPlatform;

// The selected play of `w` (a window without a screen at the reference court, whose
// platform is `platform`) added to `page` under `name`.
void addShownPlay(MainWindow& w, HeadlessPlatform& platform, const std::string& name, PlayPageWriter& page);

} // namespace velkaro
