/*
 * Sets the application-wide Fusion style and a dark palette built from a few fixed colours, so
 * every widget that takes its colours from the palette draws dark.
 */
#include "ApplicationLook.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

void ApplicationLook::apply(QApplication& app)
{
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette;
    const QColor window(30, 30, 32), base(22, 22, 24), text(230, 230, 235), disabled(120, 120, 126);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    // Alternating rows use the window colour rather than a second base shade.
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, QColor(44, 44, 48));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabled);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(44, 44, 48));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, QColor(0xFF, 0x45, 0x3A));
    palette.setColor(QPalette::Highlight, QColor(0x0A, 0x84, 0xFF));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x64, 0xD2, 0xFF));
    // Only the three text roles get the grey disabled colour; every other role keeps the same
    // colour in the disabled group.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    app.setPalette(palette);
}
