#include "NameLength.h"

#include "ReadLimits.h"

#include <QTextBoundaryFinder>

QString NameLength::cut(const QString& name)
{
    constexpr qsizetype longest = ReadLimits::maximumNameLength;
    if (name.size() <= longest)
        return name;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, name);
    characters.setPosition(longest - mark.size());
    if (!characters.isAtBoundary())
        characters.toPreviousBoundary();
    // A single character longer than the whole name (marks piled on one letter) is cut as text.
    const qsizetype kept = characters.position() > 0 ? characters.position() : longest - mark.size();
    return name.left(kept) + mark;
}

QString NameLength::cutUtf8(std::string_view text)
{
    // Every three bytes of UTF-8 make at least one UTF-16 unit, so this many hold more than a
    // name may keep; the cut then drops whatever the byte limit split.
    constexpr std::size_t enough = std::size_t(ReadLimits::maximumNameLength + 1) * 3;
    const std::string_view decoded = text.substr(0, enough);
    return cut(QString::fromUtf8(decoded.data(), qsizetype(decoded.size())));
}
