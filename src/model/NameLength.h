#pragma once

#include <QString>

#include <string_view>

// Names of windows, tabs and layouts are kept to ReadLimits::maximumNameLength characters: a
// longer one keeps its first whole characters and ends in the mark "…".
class NameLength
{
public:
    static inline const QString mark = QStringLiteral("\u2026");

    // The name itself when it fits; otherwise cut between two characters as the user sees them
    // (a letter keeps its accents), with the mark as its last character.
    static QString cut(const QString& name);
    // The same for UTF-8 text, of which no more is decoded than a cut name can hold.
    static QString cutUtf8(std::string_view text);
};
