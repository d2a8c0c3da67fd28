#pragma once

#include "NamedColors.h"
#include "ThemeColor.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QString>

// Colours, fonts and text helpers of the preferences sheet. The sheet draws with the fixed named
// colours, not the theme, and sits below the application layer, so it keeps these itself.
class PreferencesStyle
{
public:
    static QColor color(const ThemeColor& c, double opacity = 1)
    {
        const ThemeColor faded = c.withOpacity(opacity);
        return QColor::fromRgbF(float(faded.red), float(faded.green), float(faded.blue), float(faded.alpha));
    }
    static QString css(const ThemeColor& c, double opacity = 1)
    {
        const ThemeColor faded = c.withOpacity(opacity);
        return QStringLiteral("rgba(%1, %2, %3, %4)")
            .arg(qRound(faded.red * 255))
            .arg(qRound(faded.green * 255))
            .arg(qRound(faded.blue * 255))
            .arg(faded.alpha);
    }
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
    // A button text: a lone & would otherwise mark a mnemonic.
    static QString buttonText(QString text) { return text.replace(u'&', QStringLiteral("&&")); }
    // A plain button drawn as a rounded box: background and border in one colour.
    static QString boxButtonSheet(const ThemeColor& text, double textOpacity, const ThemeColor& fill,
                                  double fillOpacity, const ThemeColor& border, double borderOpacity)
    {
        return QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 4px;"
                              " padding: 0px; }"
                              "QPushButton:pressed { background: %4; }"
                              "QPushButton:disabled { color: %5; }")
            .arg(css(text, textOpacity), css(fill, fillOpacity), css(border, borderOpacity),
                 css(fill, std::min(1.0, fillOpacity * 2)), css(text, textOpacity * 0.4));
    }
};
