#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

// The soft shadow under a workspace window or a panel: a sibling placed just below the window, painted from
// a cached blurred nine-patch so moving a window never blurs anything again. It takes no input.
class WindowShadow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int margin = 24;

    explicit WindowShadow(QWidget* parent = nullptr);

    // Places the shadow for a window frame (in parent coordinates) with the given look; a
    // negative offset casts it upwards. An opaque window hides the shadow's middle, which is then
    // not drawn.
    void follow(const QRect& windowFrame, const QColor& colour, int blurRadius, double cornerRadius,
                int verticalOffset = 4, bool windowOpaque = false);

    // The same shadow drawn the slow way, by stretching its blurred patch over the whole size:
    // what the tiled drawing must match.
    static QImage stretchedPicture(const QSize& size, const QColor& colour, int blurRadius, double cornerRadius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static QPixmap ninePatch(const QColor& colour, int blurRadius, double cornerRadius);
    void cutPieces();

    QColor m_colour;
    int m_blurRadius = 0;
    double m_cornerRadius = 0;
    int m_verticalOffset = 4;
    bool m_windowOpaque = false;
    QPixmap m_patch;
    QPixmap m_topEdge, m_bottomEdge, m_leftEdge, m_rightEdge, m_middle;
};
