/*
 * Draws a window header's title and keeps its size hints honest. setTitle composes "[ name mark
 * ]", stores the single-line name and mark for later elision, and switches between bold and medium
 * weight with focus, so the natural width changes and layout is asked to re-query the hints.
 * Widths come from the memo m_textWidths; shownText shrinks only the name when the widget is
 * narrower than that, and paintEvent draws the dot and then that text.
 */
#include "WindowTitleView.h"

#include "ChromeFonts.h"
#include "PlainText.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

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
    const QString mark = running ? QStringLiteral("*") : QString();
    const QString shown = PlainText::singleLine(name);
    const QString text = QStringLiteral("[ ") + shown + mark + QStringLiteral(" ]");
    // Nothing visible changed: skip the font change, relayout and repaint.
    if (text == m_text && focused == m_focused && color == m_color)
        return;
    m_name = shown;
    m_mark = mark;
    m_text = text;
    m_focused = focused;
    m_color = color;
    setFont(ChromeFonts::monospaced(12, focused ? QFont::Bold : QFont::Medium));
    updateGeometry();
    update();
}

int WindowTitleView::dotWidth() const
{
    return m_focused ? dotSize + dotSpacing : 0;
}

QSize WindowTitleView::sizeHint() const
{
    // The same 1 pixel is taken off in shownText, so at exactly this width the full text fits
    // without eliding.
    return {dotWidth() + m_textWidths.width(font(), m_text) + 1, fontMetrics().height()};
}

QSize WindowTitleView::minimumSizeHint() const
{
    const QString shortest = QStringLiteral("[ \u2026") + m_mark + QStringLiteral(" ]");
    return {dotWidth() + m_textWidths.width(font(), shortest) + 1, fontMetrics().height()};
}

QString WindowTitleView::shownText() const
{
    const QFontMetrics metrics = fontMetrics();
    // Example: a width of 100 while focused leaves 100 - 10 - 1 = 89 pixels for the text.
    const int room = width() - dotWidth() - 1;
    if (m_textWidths.width(font(), m_text) <= room)
        return m_text;
    const QString open = QStringLiteral("[ "), close = m_mark + QStringLiteral(" ]");
    const int nameRoom = room - m_textWidths.width(font(), open) - m_textWidths.width(font(), close);
    QString name = metrics.elidedText(m_name, Qt::ElideRight, std::max(0, nameRoom));
    // With no room for even one character, the name still shows as "…", as minimumSizeHint allows
    // for.
    if (name.isEmpty())
        name = QStringLiteral("\u2026");
    return open + name + close;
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
    painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     shownText());
}

void WindowTitleView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}
