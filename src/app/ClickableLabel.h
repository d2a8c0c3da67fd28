#pragma once

#include <QLabel>
#include <QPointF>

// A plain-text label that reports single and double clicks of the left button. Presses, moves
// and releases also pass on to the widgets below it, so a drag that starts on the label moves
// what they move; a press that travels the platform's drag distance is a drag, not a click.
class ClickableLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ClickableLabel(QWidget* parent = nullptr);

signals:
    void clicked();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
    bool m_dragged = false;
    QPointF m_pressPoint;
};
