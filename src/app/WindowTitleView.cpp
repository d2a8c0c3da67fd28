#include "WindowTitleView.h"

#include "ChromeFonts.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int dotSize = 6;
constexpr int dotSpacing = 4;

} // namespace

WindowTitleView::WindowTitleView(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void WindowTitleView::setTitle(const QString& name, bool running, bool focused, const QColor& color)
{
    const QString text = QStringLiteral("[ ") + name + (running ? QStringLiteral("*") : QString())
                         + QStringLiteral(" ]");
    if (text == m_text && focused == m_focused && color == m_color)
        return;
    m_text = text;
    m_focused = focused;
    m_color = color;
    setFont(ChromeFonts::monospaced(12, focused ? QFont::Bold : QFont::Medium));
    updateGeometry();
    update();
}

QSize WindowTitleView::sizeHint() const
{
    const int dot = m_focused ? dotSize + dotSpacing : 0;
    return {dot + fontMetrics().horizontalAdvance(m_text) + 1, fontMetrics().height()};
}

void WindowTitleView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    int x = 0;
    if (m_focused) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(QRectF(0, (height() - dotSize) / 2.0, dotSize, dotSize));
        x = dotSize + dotSpacing;
    }
    painter.setPen(m_color);
    painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

void WindowTitleView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}
