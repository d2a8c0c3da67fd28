#pragma once

#include "ThemeColor.h"

#include <QColor>
#include <QFont>
#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

// The look that every modal sheet shares: a dark opaque background, a bold monospaced title, fixed
// named colours that do not follow the canvas theme, and a confirming button tinted in one of them.
class SheetLook
{
public:
    static constexpr int titlePixelSize = 13;


    // Paints the whole sheet in an opaque grey of the given white level.
    static void setBackground(QDialog* sheet, double whiteLevel);
    // A label that shows its text as written, in the given font and colour.
    static QLabel* label(const QString& text, const QFont& font, const QColor& colour, QWidget* parent);
    static QLabel* title(const QString& text, const ThemeColor& colour, QWidget* parent);
    // The prominent confirming button: filled with the tint, white bold text.
    static void tint(QPushButton* button, const ThemeColor& colour);
    // A one-pixel horizontal rule in white at the given opacity.
    static QWidget* divider(double whiteOpacity, QWidget* parent);
};
