#pragma once

#include <QAbstractButton>

// A square icon button of the tile pad: one of the three arrangement pictures or a green "+",
// tinted cyan (or green) and outlined brighter while the pointer is over it; the change is
// animated.
class QVariantAnimation;

class PresetIconButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Icon { grid, rows, columns, plus };

    PresetIconButton(Icon icon, const QString& helpText, QWidget* parent = nullptr);

    Icon icon() const { return m_icon; }
    bool isGreen() const { return m_icon == Icon::plus; }
    bool isHovered() const { return m_hovered; }
    QSize sizeHint() const override { return QSize(30, 28); }
    void setHoverDuration(int milliseconds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void paintIcon(QPainter& painter, const QPointF& centre) const;

    Icon m_icon;
    void setHovered(bool hovered);

    bool m_hovered = false;
    double m_hoverProgress = 0;  // 0 resting, 1 hovered; animated
    QVariantAnimation* m_hoverAnimation;
};
