#pragma once

// The core keeps text as Windows-1252 bytes; widgets show Unicode. Every text that
// crosses between the two goes through these.

#include <QString>

#include <string>
#include <string_view>

namespace velkaro {

QString fromCp1252(std::string_view bytes);
// Characters that Windows-1252 cannot hold become '?'.
std::string toCp1252(const QString& text);

} // namespace velkaro
