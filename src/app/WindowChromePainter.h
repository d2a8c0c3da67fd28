#pragma once

#include <QColor>
#include <QSize>

class QPainter;

// Paints the chrome of a workspace window: the rounded panel with its border and header divider,
// the header's background and the selected tab's background. Drawn from cached templates
// (ChromeNinePatch) so a window that glides or is dragged costs a few blits per step; the direct
// drawing is kept for comparison and for sizes the templates cannot stand for.
class WindowChromePainter
{
public:
    enum class Source { cache, direct };

    struct FrameLook
    {
        QColor background;
        QColor border;
        QColor divider;
        double borderWidth = 1;
        double cornerRadius = 0;
        int dividerInset = 0;  // from the left and right sides
        double dividerY = 0;
    };

    static void paintFrame(QPainter& painter, const QSize& size, const FrameLook& look, Source source = Source::cache);
    // Rounded top corners, square bottom ones.
    static void paintHeader(QPainter& painter, const QSize& size, const QColor& background, double cornerRadius,
                            Source source = Source::cache);
    // The selected tab; no border drawn when border is invalid.
    static void paintActiveTab(QPainter& painter, const QSize& size, const QColor& background, const QColor& border,
                               Source source = Source::cache);
};
