#include "TerminalPainter.h"

#include "Terminal.h"
#include "TerminalColors.h"
#include "TerminalFont.h"

#include <QPainter>

#include <algorithm>

using namespace tarnwick::vt;

namespace {

QString cellString(const LineView& line, int column)
{
    const Cell cell = line.cell(column);
    QString text;
    if (cell.codepoint == 0 || cell.has(CellFlag::WideSpacer))
        return text;
    const char32_t codepoint = cell.codepoint;
    text = QString::fromUcs4(&codepoint, 1);
    if (cell.has(CellFlag::Combining)) {
        const std::u32string_view marks = line.combining(column);
        text += QString::fromUcs4(marks.data(), qsizetype(marks.size()));
    }
    return text;
}

bool isRunCharacter(const Cell& cell)
{
    // Printable ASCII in the primary font keeps exactly one cell per glyph.
    return cell.codepoint >= 0x20 && cell.codepoint < 0x7f && !cell.has(CellFlag::Combining);
}

struct TextStyle
{
    QColor color;
    std::uint16_t attrs = 0;
    bool operator==(const TextStyle&) const = default;
};

} // namespace

TerminalPainter::TerminalPainter(const TerminalFont& font, const TerminalColors& colors)
    : m_font(font), m_colors(colors)
{
}

void TerminalPainter::paint(QPainter& painter, const Terminal& terminal, const QRect& dirty,
                            const TerminalPaintState& state) const
{
    const bool reverseVideo = terminal.modes().reverseVideo;
    painter.fillRect(dirty, reverseVideo ? m_colors.foreground() : m_colors.background());
    const int cellHeight = m_font.cellHeight();
    const int firstRow = std::max(0, dirty.top() / cellHeight);
    const int lastRow = std::min(terminal.rows() - 1, dirty.bottom() / cellHeight);
    for (int row = firstRow; row <= lastRow; ++row) {
        const int lineIndex = row - state.scrollOffset;
        const LineView line = terminal.line(lineIndex);
        const int top = row * cellHeight;
        paintBackgrounds(painter, line, lineIndex, top, reverseVideo, state);
        paintText(painter, line, top, reverseVideo);
    }
    paintCursor(painter, terminal, state);
}

void TerminalPainter::paintBackgrounds(QPainter& painter, const LineView& line, int lineIndex, int top,
                                       bool reverseVideo, const TerminalPaintState& state) const
{
    const int cellWidth = m_font.cellWidth();
    const QColor base = reverseVideo ? m_colors.foreground() : m_colors.background();
    int runStart = 0;
    QColor runColor = base;
    const auto flush = [&](int end) {
        if (runColor != base && end > runStart)
            painter.fillRect(runStart * cellWidth, top, (end - runStart) * cellWidth, m_font.cellHeight(), runColor);
    };
    for (int x = 0; x < line.columns(); ++x) {
        QColor color = m_colors.resolve(line.cell(x), reverseVideo).background;
        if (state.selection && state.selection->contains({lineIndex, x}))
            color = m_colors.selection();
        if (color != runColor) {
            flush(x);
            runStart = x;
            runColor = color;
        }
    }
    flush(line.columns());
}

void TerminalPainter::paintText(QPainter& painter, const LineView& line, int top, bool reverseVideo) const
{
    const int cellWidth = m_font.cellWidth();
    const int baseline = top + m_font.ascent();
    QString run;
    int runStart = 0;
    TextStyle runStyle;
    const auto decorate = [&](int from, int to, const TextStyle& style) {
        const int left = from * cellWidth;
        const int width = (to - from) * cellWidth;
        const int thickness = m_font.lineWidth();
        if (style.attrs & Attr::Underline)
            painter.fillRect(left, baseline + thickness + 1, width, thickness, style.color);
        if (style.attrs & Attr::Strike)
            painter.fillRect(left, top + m_font.cellHeight() / 2, width, thickness, style.color);
    };
    const auto flush = [&](int end) {
        if (run.isEmpty())
            return;
        painter.setFont(m_font.font(runStyle.attrs & Attr::Bold, runStyle.attrs & Attr::Italic));
        painter.setPen(runStyle.color);
        painter.drawText(QPointF(runStart * cellWidth, baseline), run);
        decorate(runStart, end, runStyle);
        run.clear();
    };

    for (int x = 0; x < line.columns(); ++x) {
        const Cell cell = line.cell(x);
        const TextStyle style{m_colors.resolve(cell, reverseVideo).foreground, cell.attrs()};
        if (isRunCharacter(cell)) {
            if (run.isEmpty() || !(style == runStyle)) {
                flush(x);
                runStart = x;
                runStyle = style;
            }
            run += QChar(char16_t(cell.codepoint));
            continue;
        }
        flush(x);
        if (cell.codepoint == 0 || cell.has(CellFlag::WideSpacer)) {
            if (cell.attrs() & (Attr::Underline | Attr::Strike))
                decorate(x, x + 1, style);
            continue;
        }
        painter.setFont(m_font.font(style.attrs & Attr::Bold, style.attrs & Attr::Italic));
        drawCellText(painter, line, x, top, style.color);
        decorate(x, x + (cell.has(CellFlag::Wide) ? 2 : 1), style);
    }
    flush(line.columns());
}

void TerminalPainter::drawCellText(QPainter& painter, const LineView& line, int column, int top,
                                   const QColor& color) const
{
    const QString text = cellString(line, column);
    if (text.isEmpty() || text == QLatin1String(" "))
        return;
    const int span = line.cell(column).has(CellFlag::Wide) ? 2 : 1;
    const QRect cellRect(column * m_font.cellWidth(), top, span * m_font.cellWidth(), m_font.cellHeight());
    painter.setPen(color);
    // Centred in its cells on the common baseline: a fallback glyph of another width stays
    // inside its own cells instead of shifting the rest of the row.
    const double advance = painter.fontMetrics().horizontalAdvance(text);
    const double left = cellRect.left() + (cellRect.width() - advance) / 2;
    painter.save();
    painter.setClipRect(cellRect.adjusted(-1, 0, 1, 0), Qt::IntersectClip);
    painter.drawText(QPointF(std::max(double(cellRect.left()) - 1, left), top + m_font.ascent()), text);
    painter.restore();
}

void TerminalPainter::paintCursor(QPainter& painter, const Terminal& terminal, const TerminalPaintState& state) const
{
    if (!terminal.modes().cursorVisible)
        return;
    const Cursor& cursor = terminal.cursor();
    const int row = cursor.y + state.scrollOffset;
    if (row < 0 || row >= terminal.rows())
        return;
    const LineView line = terminal.line(cursor.y);
    const bool wide = line.cell(cursor.x).has(CellFlag::Wide);
    const int cellWidth = m_font.cellWidth();
    const QRect cell(cursor.x * cellWidth, row * m_font.cellHeight(), (wide ? 2 : 1) * cellWidth, m_font.cellHeight());
    const int thickness = std::max(2, m_font.lineWidth());
    if (!state.focused) {
        painter.setPen(QPen(m_colors.cursor(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(cell).adjusted(0.5, 0.5, -0.5, -0.5));
        return;
    }
    switch (terminal.modes().cursorShape) {
    case CursorShape::Block: {
        painter.fillRect(cell, m_colors.cursor());
        const Cell under = line.cell(cursor.x);
        painter.setFont(m_font.font(under.has(Attr::Bold), under.has(Attr::Italic)));
        if (isRunCharacter(under)) {
            painter.setPen(m_colors.cursorText());
            painter.drawText(QPointF(cell.left(), cell.top() + m_font.ascent()), QString(QChar(char16_t(under.codepoint))));
        } else {
            drawCellText(painter, line, cursor.x, cell.top(), m_colors.cursorText());
        }
        break;
    }
    case CursorShape::Underline:
        painter.fillRect(cell.left(), cell.bottom() - thickness + 1, cell.width(), thickness, m_colors.cursor());
        break;
    case CursorShape::Bar:
        painter.fillRect(cell.left(), cell.top(), thickness, cell.height(), m_colors.cursor());
        break;
    }
}
