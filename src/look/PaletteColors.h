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

// A colour part way from one to another (0 the first, 1 the second), for animated changes.
inline QColor mixedColor(const QColor& from, const QColor& to, double progress)
{
    const auto mix = [progress](float a, float b) { return float(a + (b - a) * progress); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}
