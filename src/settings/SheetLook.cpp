#include "SheetLook.h"

#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

QColor SheetLook::color(const ThemeColor& c, double opacity)
{
    const ThemeColor faded = c.withOpacity(opacity);
    return QColor::fromRgbF(float(faded.red), float(faded.green), float(faded.blue), float(faded.alpha));
}

QFont SheetLook::monospaced(int pixelSize, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont SheetLook::proportional(int pixelSize, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

void SheetLook::setBackground(QDialog* sheet, double whiteLevel)
{
    QPalette palette = sheet->palette();
    palette.setColor(QPalette::Window, color(ThemeColor::grey(whiteLevel)));
    sheet->setPalette(palette);
    sheet->setAutoFillBackground(true);
}

QLabel* SheetLook::label(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(parent);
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
    return label(text, monospaced(titlePixelSize, QFont::Bold), color(colour), parent);
}

void SheetLook::tint(QPushButton* button, const ThemeColor& colour)
{
    const QColor fill = color(colour);
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; font-weight: bold;"
                                         " border: none; border-radius: 5px; padding: 4px 14px; }"
                                         "QPushButton:pressed { background-color: %2; }")
                              .arg(fill.name(), fill.darker(125).name()));
}

QWidget* SheetLook::divider(double whiteOpacity, QWidget* parent)
{
    auto* rule = new QWidget(parent);
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    QPalette palette = rule->palette();
    palette.setColor(QPalette::Window, color(ThemeColor::grey(1, whiteOpacity)));
    rule->setPalette(palette);
    return rule;
}
