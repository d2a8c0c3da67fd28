/*
 * Builds chrome fonts from the system fixed-width font at a pixel size.
 */
#include "ChromeFonts.h"

#include <QFontDatabase>

QFont ChromeFonts::monospaced(int pixelSize, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}
