#pragma once

#include <QFont>

// Fonts of the window chrome (windows, dock, sheets): the system's fonts at a pixel size.
class ChromeFonts
{
public:
    static QFont monospaced(int pixelSize, QFont::Weight weight = QFont::Normal);
    static QFont proportional(int pixelSize, QFont::Weight weight = QFont::Normal);
};
