/*
 * Converts text between Windows-1252 bytes and Qt strings, one byte to one character.
 */
#include "platform/qt/text_codec.h"

#include "platform/cp1252.h"

#include <QList>

namespace velkaro {

QString fromCp1252(std::string_view bytes)
{
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (char c : bytes)
        *out++ = QChar(static_cast<char16_t>(unicodeOfCp1252(static_cast<unsigned char>(c))));
    return text;
}

std::string toCp1252(const QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    // toUcs4() joins surrogate pairs, so a character beyond U+FFFF gives one byte, not two.
    for (const uint code : text.toUcs4())
        bytes.push_back(cp1252OfUnicode(code));
    return bytes;
}

} // namespace velkaro
