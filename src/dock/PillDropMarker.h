#pragma once

#include <QWidget>

// The cyan bar in the gap beside a pill under a drag: it stands where the dragged pill will land,
// before the target when the pill moves left, after it when it moves right. It lies in the gap
// between pills, outside the target's own rectangle, so it is a sibling of the pill and takes
// no input.
class PillDropMarker : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barWidth = 3;
    // From the pill's edge to the middle of the bar, in the 6-point gap between pills.
    static constexpr int distance = 4;

    explicit PillDropMarker(QWidget* parent);

    // Stands beside the pill's frame (in the parent's coordinates), before or after it.
    void place(const QRect& pill, bool after);
    bool standsAfter() const { return m_after; }
    // 0 hidden, 1 fully drawn; the pill animates it with its drop-target colours.
    void setStrength(double strength);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_after = false;
    double m_strength = 0;
};
