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
    // A name on one line: a line break or any other control character in a window, tab, layout
    // or process name would split a label or a list into lines the user did not write. C0
    // controls and DEL become their visible symbols (a line feed shows as U+240A), C1 controls
    // and the line and paragraph separators their code point, as in "<U+0085>".
    static QString singleLine(const QString& text)
    {
        QString result;
        result.reserve(text.size());
        for (const QChar c : text) {
            const char16_t unit = c.unicode();
            if (unit < 0x20)
                result += QChar(char16_t(0x2400 + unit));
            else if (unit == 0x7F)
                result += QChar(char16_t(0x2421));
            else if ((unit >= 0x80 && unit < 0xA0) || unit == 0x2028 || unit == 0x2029)
                result += QStringLiteral("<U+%1>").arg(unsigned(unit), 4, 16, QLatin1Char('0')).toUpper();
            else
                result += c;
        }
        return result;
    }
    // A button or action text: a lone & would otherwise mark a mnemonic.
    static QString buttonText(QString text) { return text.replace(u'&', QStringLiteral("&&")); }
};
