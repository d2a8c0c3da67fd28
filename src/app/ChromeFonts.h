#pragma once

#include <QFont>

// Fonts of the window chrome: the system's monospaced font at a pixel size.
class ChromeFonts
{
public:
    static QFont monospaced(int pixelSize, QFont::Weight weight = QFont::Normal);
};
