#pragma once

#include <QString>

// Names, titles and process names come from users and programs: shown as plain text, never as
// markup.
class PlainText
{
public:
    // A tooltip that shows the text as typed, whatever characters it holds.
    static QString tooltip(const QString& text)
    {
        return QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
    }
    // A button or action text: a lone & would otherwise mark a mnemonic.
    static QString buttonText(QString text) { return text.replace(u'&', QStringLiteral("&&")); }
};
