/*
 * Paints a tile-pad button as a rounded frame around a small picture and eases it between a
 * resting and a hovered look. Entering or leaving the widget restarts one animation from the
 * current progress toward 1 or 0. Each animated value is stored and schedules a repaint.
 * paintEvent derives the fill, the border colour and width, and the picture's scale from that
 * single progress number, so a leave in mid-animation reverses smoothly instead of jumping.
 */
#include "PresetIconButton.h"

#include "ChromeFonts.h"
#include "PaletteColors.h"
#include "PlainText.h"
#include "MotionTimings.h"
#include "NamedColors.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr double cornerRadius = 4;
// The picture grows while hovered; the frame keeps its size so nothing is cut at the edges.
constexpr double hoveredIconScale = 1.08;

// Filled rectangles of one size in a grid around the centre, 2 points apart.
void paintBlocks(QPainter& painter, const QPointF& centre, int columns, int rows, QSizeF block)
{
    constexpr double gap = 2;
    // Total width of the grid: for 2 columns of 7-wide blocks it is 2*7 + 1*2 = 16, so the first
    // block starts 8 left of the centre.
    const double width = columns * block.width() + (columns - 1) * gap;
    const double height = rows * block.height() + (rows - 1) * gap;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QPointF topLeft(centre.x() - width / 2 + c * (block.width() + gap),
                                  centre.y() - height / 2 + r * (block.height() + gap));
            painter.drawRect(QRectF(topLeft, block));
        }
    }
}

} // namespace

PresetIconButton::PresetIconButton(Icon icon, const QString& helpText, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon)
{
    setToolTip(PlainText::tooltip(helpText));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(30, 28);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(28);
    m_hoverAnimation = new QVariantAnimation(this);
    // This is only the starting duration; the pad may replace it later through setHoverDuration.
    m_hoverAnimation->setDuration(MotionTimings().presetHoverMs);
    m_hoverAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_hoverProgress = value.toDouble();
        update();
    });
}

void PresetIconButton::setHoverDuration(int milliseconds)
{
    m_hoverAnimation->setDuration(milliseconds);
}

void PresetIconButton::setHovered(bool hovered)
{
    m_hovered = hovered;
    // Restarting from the current progress rather than from 0 or 1 lets a leave halfway through
    // the fade-in run back from where it stands.
    m_hoverAnimation->stop();
    m_hoverAnimation->setStartValue(m_hoverProgress);
    m_hoverAnimation->setEndValue(hovered ? 1.0 : 0.0);
    m_hoverAnimation->start();
}

void PresetIconButton::enterEvent(QEnterEvent*)
{
    setHovered(true);
}

void PresetIconButton::leaveEvent(QEvent*)
{
    setHovered(false);
}

void PresetIconButton::paintEvent(QPaintEvent*)
{
    using namespace NamedColors;
    const ThemeColor tint = isGreen() ? green : cyan;
    const QColor restingFill = isGreen() ? toQColor(green.withOpacity(0.12)) : toQColor(white.withOpacity(0.08));
    const QColor restingBorder = isGreen() ? toQColor(green.withOpacity(0.4)) : toQColor(white.withOpacity(0.12));
    const double progress = m_hoverProgress;
    const QColor fill = mixedColor(restingFill, toQColor(tint.withOpacity(0.28)), progress);
    const QColor border = mixedColor(restingBorder, toQColor(tint), progress);
    // The outline thickens from 1 to 1.5 points as the hover completes.
    const double borderWidth = 1 + 0.5 * progress;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke is centred on the path, so insetting by half its width keeps it inside the
    // widget; at full hover each side moves in by 0.75.
    const double inset = borderWidth / 2;
    painter.setPen(QPen(border, borderWidth));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), cornerRadius, cornerRadius);

    const QPointF centre = QRectF(rect()).center();
    // The frame is already drawn unscaled. Only the picture is scaled, from 1 up to 1.08 (1.04 at
    // half progress), and translating to the centre and back makes it grow about its middle.
    if (progress > 0) {
        const double scale = 1 + (hoveredIconScale - 1) * progress;
        painter.translate(centre);
        painter.scale(scale, scale);
        painter.translate(-centre);
    }
    paintIcon(painter, centre);
}

void PresetIconButton::paintIcon(QPainter& painter, const QPointF& centre) const
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(NamedColors::cyan));
    switch (m_icon) {
    case Icon::grid:
        paintBlocks(painter, centre, 2, 2, QSizeF(7, 5));
        break;
    case Icon::rows:
        paintBlocks(painter, centre, 1, 3, QSizeF(16, 3));
        break;
    case Icon::columns:
        paintBlocks(painter, centre, 3, 1, QSizeF(3, 14));
        break;
    case Icon::plus:
        // The plus is a glyph centred in the whole widget rect, drawn with a green pen instead of
        // the cyan brush the blocks use.
        painter.setFont(ChromeFonts::monospaced(16, QFont::Bold));
        painter.setPen(toQColor(NamedColors::green));
        painter.drawText(QRectF(rect()), Qt::AlignCenter, QStringLiteral("+"));
        break;
    }
}
