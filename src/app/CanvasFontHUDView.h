#pragma once

#include "MotionTimings.h"

#include <QRectF>
#include <QWidget>

class QVariantAnimation;
class WorkspaceManager;

// The small font-size control in the top-right corner of the canvas: minus, the current size
// (a click resets it) and plus. Dimmed until the pointer is over it; hidden without being removed
// while a window covers its corner.
class CanvasFontHUDView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double dimmedOpacity = 0.55;

    explicit CanvasFontHUDView(WorkspaceManager& manager, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    bool isHovered() const { return m_isHovered; }
    bool isCovered() const { return m_isCovered; }
    // Fades the overlay out (and lets clicks through to the windows beneath) or back in.
    void setCovered(bool covered);
    void setMotionTimings(const MotionTimings& timings);
    // The three click targets, in widget coordinates, left to right.
    QRectF minusRect() const;
    QRectF sizeRect() const;
    QRectF plusRect() const;
    QString sizeText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setHovered(bool hovered);
    void refreshSize();
    QFont labelFont(int pixelSize) const;
    double sizeLabelWidth() const;

    WorkspaceManager& m_manager;
    bool m_isHovered = false;
    bool m_isCovered = false;
    double m_hoverProgress = 0;   // 0 dimmed, 1 hovered; animated
    double m_shownOpacity = 1;    // 0 covered, 1 shown; animated
    QVariantAnimation* m_hoverAnimation;
    QVariantAnimation* m_coverAnimation;
};
