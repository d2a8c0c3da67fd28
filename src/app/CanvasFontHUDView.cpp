/*
 * A small floating panel draws a minus button, the current font size and a plus button, and
 * forwards a left-button release on any of them to the workspace manager's decrease, reset or
 * increase call. All layout comes from three rectangles chained left to right, the middle one as
 * wide as the size text, and sizeHint closes them with padding; refreshSize reapplies that hint
 * whenever the manager reports a new font size. Two fades drive m_hoverProgress and
 * m_shownOpacity, repainting on every step, and paintEvent multiplies them into one painter
 * opacity. Tooltips and clicks test the same rectangles.
 */
#include "CanvasFontHUDView.h"

#include "ChromeFonts.h"
#include "KeyBindings.h"
#include "PaletteColors.h"
#include "WorkspaceManager.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr double buttonSide = 20;
constexpr double spacing = 3;
constexpr double horizontalPadding = 5;
constexpr double verticalPadding = 3;
constexpr double valuePadding = 4;

// The connection's context is the parent, so it is dropped with the parent; apply is captured by
// value and receives each eased value as a double.
QVariantAnimation* makeFade(QObject* parent, int milliseconds, std::function<void(double)> apply)
{
    auto* animation = new QVariantAnimation(parent);
    animation->setDuration(milliseconds);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    QObject::connect(animation, &QVariantAnimation::valueChanged, parent,
                     [apply](const QVariant& value) { apply(value.toDouble()); });
    return animation;
}

// Each fade starts from the current animated value, so reversing halfway through continues from
// there instead of jumping to the far end.
void animateTo(QVariantAnimation* animation, double from, double to)
{
    animation->stop();
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->start();
}

} // namespace

CanvasFontHUDView::CanvasFontHUDView(WorkspaceManager& manager, QWidget* parent)
    : QWidget(parent), m_manager(manager)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    const MotionTimings timings;
    // Both fades only store their value and repaint; paintEvent reads the stored values.
    m_hoverAnimation = makeFade(this, timings.hudHoverMs, [this](double v) { m_hoverProgress = v; update(); });
    m_coverAnimation = makeFade(this, timings.hudCoverMs, [this](double v) { m_shownOpacity = v; update(); });
    connect(&m_manager, &WorkspaceManager::terminalFontSizeChanged, this, &CanvasFontHUDView::refreshSize);
    connect(&m_manager, &WorkspaceManager::activeThemeChanged, this, qOverload<>(&QWidget::update));
    refreshSize();
}

QFont CanvasFontHUDView::labelFont(int pixelSize) const
{
    return ChromeFonts::monospaced(pixelSize, QFont::Bold);
}

QString CanvasFontHUDView::sizeText() const
{
    const double size = m_manager.terminalFontSize();
    // Truncates rather than rounds, so a size of 12.7 shows as "12pt".
    return QString::number(static_cast<long long>(std::trunc(size))) + QStringLiteral("pt");
}

double CanvasFontHUDView::sizeLabelWidth() const
{
    // Width of the size text at the 10-pixel label font, rounded up, plus 4 pixels on each side;
    // for a text w pixels wide the label is ceil(w) + 8.
    return std::ceil(QFontMetricsF(labelFont(10)).horizontalAdvance(sizeText())) + 2 * valuePadding;
}

QRectF CanvasFontHUDView::minusRect() const
{
    return {horizontalPadding, verticalPadding, buttonSide, buttonSide};
}

QRectF CanvasFontHUDView::sizeRect() const
{
    return {minusRect().right() + spacing, verticalPadding, sizeLabelWidth(), buttonSide};
}

QRectF CanvasFontHUDView::plusRect() const
{
    return {sizeRect().right() + spacing, verticalPadding, buttonSide, buttonSide};
}

// Width is 5 + 20 + 3 + label + 3 + 20 + 5, that is label + 56; height is 20 + 3 + 3 = 26.
QSize CanvasFontHUDView::sizeHint() const
{
    return QSize(int(std::ceil(plusRect().right() + horizontalPadding)),
                 int(buttonSide + 2 * verticalPadding));
}

void CanvasFontHUDView::refreshSize()
{
    resize(sizeHint());
    update();
}

void CanvasFontHUDView::setCovered(bool covered)
{
    // An unchanged state returns early so a running fade is not restarted.
    if (covered == m_isCovered)
        return;
    m_isCovered = covered;
    // While covered, clicks pass through to the windows beneath the panel.
    setAttribute(Qt::WA_TransparentForMouseEvents, covered);
    animateTo(m_coverAnimation, m_shownOpacity, covered ? 0.0 : 1.0);
}

void CanvasFontHUDView::setMotionTimings(const MotionTimings& timings)
{
    m_hoverAnimation->setDuration(timings.hudHoverMs);
    m_coverAnimation->setDuration(timings.hudCoverMs);
}

void CanvasFontHUDView::setHovered(bool hovered)
{
    if (hovered == m_isHovered)
        return;
    m_isHovered = hovered;
    animateTo(m_hoverAnimation, m_hoverProgress, hovered ? 1.0 : 0.0);
}

void CanvasFontHUDView::paintEvent(QPaintEvent*)
{
    const ThemePalette palette = m_manager.activeTheme().palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Shown and not hovered gives 0.55, hovered gives 1, and covered gives 0 whatever the hover
    // state.
    painter.setOpacity(m_shownOpacity * (dimmedOpacity + (1 - dimmedOpacity) * m_hoverProgress));

    // Inset by half a pixel so the 1-pixel border is centred on pixel rows and stays inside the
    // widget.
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(outline, 6, 6);
    painter.fillPath(shape, toQColor(palette.hudBackground));

    for (const auto& [area, text, pixelSize] :
         {std::tuple{minusRect(), QStringLiteral("\u2014"), 10}, std::tuple{plusRect(), QStringLiteral("+"), 11}}) {
        QPainterPath button;
        button.addRoundedRect(area, 3, 3);
        painter.fillPath(button, QColor::fromRgbF(1, 1, 1, 0.08f));
        painter.setFont(labelFont(pixelSize));
        painter.setPen(toQColor(palette.hudButtonColor));
        painter.drawText(area, Qt::AlignCenter, text);
    }
    painter.setFont(labelFont(10));
    painter.setPen(toQColor(palette.hudValueColor));
    painter.drawText(sizeRect(), Qt::AlignCenter, sizeText());

    const QColor border = mixedColor(toQColor(palette.hudBorder), toQColor(palette.hudHoverBorder), m_hoverProgress);
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);
}

void CanvasFontHUDView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF point = event->position();
    // The targets are 3 pixels apart, so at most one branch matches; releases on padding or gaps
    // do nothing.
    if (minusRect().contains(point))
        m_manager.decreaseFontSize();
    else if (sizeRect().contains(point))
        m_manager.resetFontSize();
    else if (plusRect().contains(point))
        m_manager.increaseFontSize();
}

void CanvasFontHUDView::enterEvent(QEnterEvent*)
{
    setHovered(true);
}

void CanvasFontHUDView::leaveEvent(QEvent*)
{
    setHovered(false);
}

bool CanvasFontHUDView::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QPointF point = help->pos();
    QString tip;
    if (minusRect().contains(point))
        tip = QStringLiteral("Decrease terminal font size (%1)").arg(KeyBindings::displayText(KeyBindings::Action::FontSmaller));
    else if (sizeRect().contains(point))
        tip = QStringLiteral("Click to reset font size to 12pt (%1)").arg(KeyBindings::displayText(KeyBindings::Action::FontReset));
    else if (plusRect().contains(point))
        tip = QStringLiteral("Increase terminal font size (%1)").arg(KeyBindings::displayText(KeyBindings::Action::FontLarger));
    // A tooltip over no target hides any tip that is showing, and the event counts as handled
    // either way.
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, this);
    return true;
}
