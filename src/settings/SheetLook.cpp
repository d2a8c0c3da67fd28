/*
 * Builds the shared sheet styling. Each helper either restyles a widget it is given or creates one
 * under the given parent, sets colours through a copied palette or a style sheet, and returns it.
 * No helper keeps state, so they can be called in any order; title is label with the bold
 * monospaced font at titlePixelSize.
 */
#include "SheetLook.h"

#include "ChromeFonts.h"
#include "PaletteColors.h"

#include <QDialog>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

void SheetLook::setBackground(QDialog* sheet, double whiteLevel)
{
    QPalette palette = sheet->palette();
    palette.setColor(QPalette::Window, toQColor(ThemeColor::grey(whiteLevel)));
    sheet->setPalette(palette);
    // Setting the palette alone does not paint the area; auto-fill makes Qt fill it with the
    // Window colour.
    sheet->setAutoFillBackground(true);
}

QLabel* SheetLook::label(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Plain text keeps text that looks like markup from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QLabel* SheetLook::title(const QString& text, const ThemeColor& colour, QWidget* parent)
{
    return label(text, ChromeFonts::monospaced(titlePixelSize, QFont::Bold), toQColor(colour), parent);
}

void SheetLook::tint(QPushButton* button, const ThemeColor& colour)
{
    const QColor fill = toQColor(colour);
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; font-weight: bold;"
                                         " border: none; border-radius: 5px; padding: 4px 14px; }"
                                         "QPushButton:pressed { background-color: %2; }")
                              .arg(fill.name(), fill.darker(125).name()));
}

QWidget* SheetLook::divider(double whiteOpacity, QWidget* parent)
{
    auto* rule = new QWidget(parent);
    // A fixed height stops layouts from stretching the rule beyond one pixel.
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    QPalette palette = rule->palette();
    palette.setColor(QPalette::Window, toQColor(ThemeColor::grey(1, whiteOpacity)));
    rule->setPalette(palette);
    return rule;
}
