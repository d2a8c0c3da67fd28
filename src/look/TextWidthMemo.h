#pragma once

#include <QFont>
#include <QHash>
#include <QString>

// The widths of a widget's few texts, each measured once per font. Window headers lay out their
// title, tab labels and buttons on every frame of a glide, and measuring a text means shaping it
// all over again; the texts themselves change only when the user renames or a mark comes or goes.
class TextWidthMemo
{
public:
    // The text's advance in whole pixels, rounded up so that the last letter is never cut.
    int width(const QFont& font, const QString& text) const;

private:
    // A widget has a handful of texts; more than this means texts come and go (an elided
    // label's shortened forms), and the old ones are dropped.
    static constexpr qsizetype maximumTexts = 32;

    mutable QFont m_font;
    mutable QHash<QString, int> m_widths;
};
