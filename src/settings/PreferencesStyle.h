#pragma once

#include "NamedColors.h"
#include "PaletteColors.h"
#include "ThemeColor.h"

#include <QString>

#include <algorithm>

// Style sheets of the preferences sheet's own controls. The sheet draws with the fixed named
// colours, not the theme.
class PreferencesStyle
{
public:
    // A plain button drawn as a rounded box: background and border in one colour.
    static QString boxButtonSheet(const ThemeColor& text, double textOpacity, const ThemeColor& fill,
                                  double fillOpacity, const ThemeColor& border, double borderOpacity)
    {
        const auto css = [](const ThemeColor& c, double opacity) { return toCss(c.withOpacity(opacity)); };
        return QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 4px;"
                              " padding: 0px; }"
                              "QPushButton:pressed { background: %4; }"
                              "QPushButton:disabled { color: %5; }")
            .arg(css(text, textOpacity), css(fill, fillOpacity), css(border, borderOpacity),
                 css(fill, std::min(1.0, fillOpacity * 2)), css(text, textOpacity * 0.4));
    }
};
