// Draws each theme's 16 terminal colours with white and black text on them, for the README:
//   build/bench/terminal/palette_swatches docs/terminal-palettes.png
#include "TerminalColors.h"
#include "WorkspaceTheme.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("terminal-palettes.png");
    constexpr int swatchWidth = 76;
    constexpr int swatchHeight = 26;
    constexpr int labelWidth = 190;
    const QList<WorkspaceTheme> themes = WorkspaceTheme::allCases();
    // The width is the label column plus eight swatch columns; the height is trimmed to what was
    // drawn before saving.
    QImage image(labelWidth + 8 * swatchWidth, int(themes.size()) * 2 * (2 * swatchHeight) + 8, QImage::Format_RGB32);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(12);
    painter.setFont(font);
    int y = 0;
    for (const WorkspaceTheme& theme : themes) {
        TerminalColors colors;
        colors.setThemeColors(theme.palette());
        // Four swatch rows per theme: one white row and one black row for each half of the 16
        // colours.
        const int blockHeight = 4 * swatchHeight;
        // The theme background covers the block and the 8 px gap below it.
        painter.fillRect(0, y, image.width(), blockHeight + 8, colors.background());
        painter.setPen(colors.foreground());
        painter.drawText(QRect(6, y, labelWidth - 6, blockHeight), Qt::AlignVCenter, theme.displayName());
        for (int i = 0; i < 16; ++i) {
            // Normal colours in the first two rows, bright ones in the last two; white text above black.
            const int column = i % 8;
            // i / 8 picks the half and each half is two swatches tall: for i = 11, column 3 and
            // top = y + 52.
            const int top = y + (i / 8) * 2 * swatchHeight;
            const QRect white(labelWidth + column * swatchWidth, top, swatchWidth, swatchHeight);
            const QRect black = white.translated(0, swatchHeight);
            // One fill spans both text cells, so each colour shows once under white and black
            // text.
            painter.fillRect(white.united(black), colors.indexed(i));
            painter.setPen(Qt::white);
            painter.drawText(white, Qt::AlignCenter, QStringLiteral("%1 white").arg(i));
            painter.setPen(Qt::black);
            painter.drawText(black, Qt::AlignCenter, QStringLiteral("%1 black").arg(i));
        }
        y += blockHeight + 8;
    }
    painter.end();
    // Cropping at y cuts the image at the bottom of the last block.
    image = image.copy(0, 0, image.width(), y);
    // QImage chooses the file format from the path's suffix; failure exits with 1.
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("wrote %s\n", qPrintable(path));
    return 0;
}
