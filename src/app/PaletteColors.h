#pragma once

#include "ThemeColor.h"

#include <QColor>

// Turns the model's plain colours into Qt colours for painting.
inline QColor toQColor(const ThemeColor& color)
{
    return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue), float(color.alpha));
}
