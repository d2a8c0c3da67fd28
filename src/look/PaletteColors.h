#pragma once

#include "ThemeColor.h"

#include <QColor>
#include <QString>

// Turns the model's plain colours into Qt colours for painting.
inline QColor toQColor(const ThemeColor& color)
{
    return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue), float(color.alpha));
}

// The same colour for a style sheet.
inline QString toCss(const ThemeColor& color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(qRound(color.red * 255))
        .arg(qRound(color.green * 255))
        .arg(qRound(color.blue * 255))
        .arg(color.alpha);
}
