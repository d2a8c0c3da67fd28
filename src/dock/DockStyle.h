#pragma once

#include "ThemeColor.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QString>

// Colours, fonts and text helpers of the dock and its pad. The dock sits below the application
// layer, so it keeps these few conversions itself rather than reaching up into it.
class DockStyle
{
public:
    static QColor color(const ThemeColor& c)
    {
        return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha));
    }
    static QColor color(const ThemeColor& c, double opacity) { return color(c.withOpacity(opacity)); }
    static QString css(const ThemeColor& c)
    {
        return QStringLiteral("rgba(%1, %2, %3, %4)")
            .arg(qRound(c.red * 255))
            .arg(qRound(c.green * 255))
            .arg(qRound(c.blue * 255))
            .arg(c.alpha);
    }
    // The system's monospaced font at a pixel size, as in the rest of the chrome.
    static QFont monospaced(int pixelSize, QFont::Weight weight = QFont::Normal)
    {
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(pixelSize);
        font.setWeight(weight);
        return font;
    }
    static QFont proportional(int pixelSize, QFont::Weight weight = QFont::Normal)
    {
        QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setPixelSize(pixelSize);
        font.setWeight(weight);
        return font;
    }
    // A tooltip that shows its text as written, never as markup.
    static QString tooltip(const QString& text)
    {
        return QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
    }
    // A menu or button text: a lone & would otherwise mark a mnemonic.
    static QString buttonText(QString text) { return text.replace(u'&', QStringLiteral("&&")); }
};
