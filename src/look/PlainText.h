#pragma once

#include <QString>

// Names, titles and process names come from users and programs: shown as plain text, never as
// markup.
class PlainText
{
public:
    // A tooltip that shows the text as typed, whatever characters it holds, on one line: a rich
    // text tooltip would otherwise wrap into a narrow box.
    static QString tooltip(const QString& text)
    {
        return QStringLiteral("<qt><div style=\"white-space: pre\">") + text.toHtmlEscaped()
               + QStringLiteral("</div></qt>");
    }
    // The text on one line, its control characters shown as their visible symbols (a line break
    // as U+240A): a name that holds one keeps the height and the closing bracket of its place.
    static QString singleLine(QString text)
    {
        for (QChar& c : text) {
            const char16_t code = c.unicode();
            if (code < 0x20)
                c = QChar(char16_t(0x2400 + code));
            else if (code == 0x7F)
                c = QChar(char16_t(0x2421));
            else if (code == 0x2028 || code == 0x2029)
                c = QChar(char16_t(0x2424));
        }
        return text;
    }
    // A button or action text: a lone & would otherwise mark a mnemonic.
    static QString buttonText(QString text) { return text.replace(u'&', QStringLiteral("&&")); }
};
