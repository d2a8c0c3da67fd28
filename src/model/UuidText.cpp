/*
 * Writes ids as upper-case text without braces, and reads them back only after checking the
 * 8-4-4-4-12 shape character by character.
 */
#include "UuidText.h"

#include <cctype>

QString UuidText::canonical(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::string UuidText::canonicalUtf8(const QUuid& id)
{
    return canonical(id).toStdString();
}

std::optional<QUuid> UuidText::parse(std::string_view text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        const auto c = static_cast<unsigned char>(text[i]);
        if (hyphenPlace ? c != '-' : !std::isxdigit(c))
            return std::nullopt;
    }
    // The checks above leave only the bare 36-character form for QUuid::fromString to read.
    return QUuid::fromString(QLatin1StringView(text.data(), qsizetype(text.size())));
}
