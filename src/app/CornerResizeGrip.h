#pragma once

#include <QPointF>
#include <QWidget>

// The resize handle in the bottom-right corner of a window's content. It reports the pointer's
// translation since the press once it has moved at least one point; the window frame turns that
// into a live preview and, on release, into the new size.
class CornerResizeGrip : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 28;

    explicit CornerResizeGrip(QWidget* parent = nullptr);
    bool isHovering() const { return m_isHovering; }

signals:
    void resizeMoved(const QPointF& translation);
    void resizeFinished(const QPointF& translation);
    void resizeCancelled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_isHovering = false;
    bool m_pressed = false;
    bool m_tracking = false;
    QPointF m_pressPoint;
};
