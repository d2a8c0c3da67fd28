#pragma once

#include <QString>
#include <QUuid>

#include <optional>
#include <string_view>

// The one textual form of identifiers in files and file names: the canonical 36-character form,
// written in upper case, read in either case.
class UuidText
{
public:
    static QString canonical(const QUuid& id);
    static std::string canonicalUtf8(const QUuid& id);
    // Accepts exactly 8-4-4-4-12 hexadecimal digits; braces, blanks or other lengths are refused.
    static std::optional<QUuid> parse(std::string_view text);
};
