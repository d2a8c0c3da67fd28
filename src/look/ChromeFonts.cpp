/*
 * Both functions copy the system's fixed-width or general font and override only its pixel size
 * and weight, keeping its family.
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

QFont ChromeFonts::proportional(int pixelSize, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}
