#pragma once

#include <QPixmap>
#include <QWidget>

class QPropertyAnimation;

// A picture of some widgets as they last looked, fading out in their place. A closing panel
// hands over to it: the panel itself goes at once and takes no more input, while its picture
// fades. Painted with a plain opacity, so nothing is scaled or shifted on the way out.
class FadingSnapshot : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity)

public:
    explicit FadingSnapshot(QWidget* parent);

    // Pictures the parts (widgets in this widget's parent) over the given area of the parent.
    void capture(const QRect& area, const QList<QWidget*>& parts);
    // Shows the picture and fades it to nothing, then hides; no duration hides it at once.
    void fadeOut(int milliseconds);
    void stop();
    bool isFading() const;

    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    double m_opacity = 1;
    QPropertyAnimation* m_fade;
};
