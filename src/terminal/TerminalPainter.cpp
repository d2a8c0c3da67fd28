/*
 * Paints a dirty rectangle of the terminal in passes. It first fills the rectangle with the base
 * colour, then fills runs of non-default backgrounds row by row. Next it gathers all text into
 * batches keyed by font and colour, plus boxes for glyphs no font has and underline or
 * strike-through runs. It draws each collection in that order, and the cursor last. The gather
 * methods only append to member collections; drawBatches, drawMissing and drawDecorations draw
 * them and empty them, so each paint starts with nothing pending.
 */
#include "TerminalPainter.h"

#include "BoxDrawingPainter.h"
#include "EmojiSequence.h"
#include "Terminal.h"
#include "TerminalColors.h"
#include "TerminalFont.h"
#include "UnderlinePainter.h"

#include <QGlyphRun>
#include <QPainter>

#include <algorithm>

using namespace tarnwick::vt;

namespace {

// Resolves the colours of cells, reusing the last answer while neighbours share their look:
// most rows are long runs of one style.
class ColorMemo
{
public:
    ColorMemo(const TerminalColors& colors, bool reverseVideo) : m_colors(colors), m_reverseVideo(reverseVideo) {}

    // Only the two colours and the three flags that change the resolved pair are compared, so
    // cells that differ only in bold or underline reuse one resolve.
    const TerminalColors::CellPair& operator()(const Cell& cell)
    {
        const std::uint16_t flags = cell.flags & relevantFlags;
        if (!m_valid || cell.fg != m_fg || cell.bg != m_bg || flags != m_flags) {
            m_pair = m_colors.resolve(cell, m_reverseVideo);
            m_fg = cell.fg;
            m_bg = cell.bg;
            m_flags = flags;
            m_valid = true;
        }
        return m_pair;
    }

private:
    static constexpr std::uint16_t relevantFlags = Attr::Inverse | Attr::Faint | Attr::Invisible;
    const TerminalColors& m_colors;
    bool m_reverseVideo;
    bool m_valid = false;
    Color m_fg;
    Color m_bg;
    std::uint16_t m_flags = 0;
    TerminalColors::CellPair m_pair;
};

int faceOf(const Cell& cell)
{
    return (cell.has(Attr::Bold) ? 1 : 0) | (cell.has(Attr::Italic) ? 2 : 0);
}

} // namespace

TerminalPainter::TerminalPainter(const TerminalFont& font, const TerminalColors& colors)
    : m_font(font), m_colors(colors), m_glyphs(font)
{
}

void TerminalPainter::paint(QPainter& painter, const Terminal& terminal, const QRect& dirty,
                            const TerminalPaintState& state)
{
    const bool reverseVideo = terminal.modes().reverseVideo;
    painter.fillRect(dirty, reverseVideo ? m_colors.foreground() : m_colors.background());
    const int cellHeight = m_font.cellHeight();
    // Only rows the dirty rectangle touches are painted, clamped to the screen: with 16-pixel
    // cells, a rectangle from y 20 to a bottom of 50 paints rows 1 to 3.
    const int firstRow = std::max(0, dirty.top() / cellHeight);
    const int lastRow = std::min(terminal.rows() - 1, dirty.bottom() / cellHeight);
    for (int row = firstRow; row <= lastRow; ++row) {
        // The scroll offset picks the line a screen row shows: with offset 3, row 0 shows line
        // index -3, and selection is tested against that index.
        const int lineIndex = row - state.scrollOffset;
        paintBackgrounds(painter, terminal.line(lineIndex), lineIndex, row * cellHeight, reverseVideo, state);
    }
    // All text after all backgrounds: a glyph that reaches into the next row is not painted over.
    for (int row = firstRow; row <= lastRow; ++row)
        gatherText(painter, terminal.line(row - state.scrollOffset), row * cellHeight, reverseVideo);
    drawBatches(painter);
    drawMissing(painter);
    drawDecorations(painter);
    paintCursor(painter, terminal, state);
}

void TerminalPainter::paintBackgrounds(QPainter& painter, const LineView& line, int lineIndex, int top,
                                       bool reverseVideo, const TerminalPaintState& state) const
{
    const int cellWidth = m_font.cellWidth();
    const QRgb base = (reverseVideo ? m_colors.foreground() : m_colors.background()).rgba();
    const QRgb selection = m_colors.selection().rgba();
    ColorMemo colors(m_colors, reverseVideo);
    int runStart = 0;
    QRgb runColor = base;
    // Only runs whose colour differs from the base are filled, because the whole dirty rectangle
    // already holds the base colour.
    const auto flush = [&](int end) {
        if (runColor != base && end > runStart)
            painter.fillRect(runStart * cellWidth, top, (end - runStart) * cellWidth, m_font.cellHeight(),
                             QColor::fromRgba(runColor));
    };
    for (int x = 0; x < line.columns(); ++x) {
        const Cell cell = line.cell(x);
        // Cells with a default background skip resolving, except inverse cells, whose background
        // becomes the foreground colour.
        QRgb color = cell.bg.isDefault() && !cell.has(Attr::Inverse) ? base : colors(cell).background.rgba();
        // Selection overrides cell colours and is tested by line index, so it stays on the same
        // text when the view scrolls.
        if (state.selection && state.selection->contains({lineIndex, x}))
            color = selection;
        if (color != runColor) {
            flush(x);
            runStart = x;
            runColor = color;
        }
    }
    flush(line.columns());
}

void TerminalPainter::gatherText(QPainter& painter, const LineView& line, int top, bool reverseVideo)
{
    ColorMemo colors(m_colors, reverseVideo);
    int drawnUntil = 0; // cells before this column were drawn with an emoji sequence
    for (int x = 0; x < line.columns(); ++x) {
        const Cell cell = line.cell(x);
        if (cell.has(CellFlag::WideSpacer))
            continue;
        const bool decorated = cell.attrs() & (Attr::Underline | Attr::Strike);
        // Spaces and control codepoints without combining marks draw no glyph, but they still get
        // their underline or strike-through.
        const bool blank = cell.codepoint <= U' ' && (!cell.has(CellFlag::Extras) || line.combining(x).empty());
        if (blank && !decorated)
            continue;
        const TerminalColors::CellPair& pair = colors(cell);
        const QRgb color = pair.foreground.rgba();
        // Invisible cells get neither a glyph nor a decoration.
        if (cell.has(Attr::Invisible))
            continue;
        const int span = cell.has(CellFlag::Wide) ? 2 : 1;
        if (decorated)
            addDecorations(line, x, span, top, color);
        // Cells already covered by an earlier emoji sequence keep their decorations but draw no
        // glyph of their own.
        if (blank || x < drawnUntil)
            continue;
        // addSequence returns the column after the sequence it drew, or this same column when none
        // starts here; in that case the single cell is drawn.
        drawnUntil = addSequence(line, x, top, color);
        if (drawnUntil <= x)
            addCell(painter, line, x, top, color);
    }
}

void TerminalPainter::addCell(QPainter& painter, const LineView& line, int column, int top, QRgb color)
{
    const Cell cell = line.cell(column);
    const int span = cell.has(CellFlag::Wide) ? 2 : 1;
    const int cellWidth = m_font.cellWidth();
    const std::u32string_view marks = cell.has(CellFlag::Extras) ? line.combining(column) : std::u32string_view();
    // Box-drawing characters without marks are drawn by BoxDrawingPainter over the whole cell
    // rectangle; one with combining marks goes through the font instead.
    if (BoxDrawingPainter::covers(cell.codepoint) && marks.empty()) {
        BoxDrawingPainter::draw(painter, cell.codepoint,
                                QRect(column * cellWidth, top, span * cellWidth, m_font.cellHeight()),
                                QColor::fromRgba(color), m_font.lineWidth());
        return;
    }
    addGlyphs(m_glyphs.cluster(cell.codepoint, marks, faceOf(cell), span), column, span, top, color);
}

int TerminalPainter::addSequence(const LineView& line, int column, int top, QRgb color)
{
    // Most cells start no sequence: only a joiner mark, a regional indicator or a modifier next
    // door makes one, and EmojiSequence::end answers at once for the rest.
    const int end = EmojiSequence::end(line, column, m_sequence);
    if (end <= column)
        return column;
    // The whole sequence is shaped over its span of cells, for example 3 cells when end is column
    // + 3; an empty shaping result falls back to drawing cell by cell.
    const ShapedCluster& glyphs = m_glyphs.sequence(m_sequence, faceOf(line.cell(column)), end - column);
    if (glyphs.isEmpty())
        return column;
    addGlyphs(glyphs, column, end - column, top, color);
    return end;
}

void TerminalPainter::addGlyphs(const ShapedCluster& glyphs, int column, int span, int top, QRgb color)
{
    const int cellWidth = m_font.cellWidth();
    const float left = float(column * cellWidth);
    const float baseline = float(top + m_font.ascent());
    for (const PlacedGlyph& glyph : glyphs) {
        // A glyph with no font marks the whole span as missing, and drawMissing later draws its
        // outline box.
        if (glyph.font == PlacedGlyph::missingFont) {
            m_missing.emplace_back(QRect(column * cellWidth, top, span * cellWidth, m_font.cellHeight()), color);
            continue;
        }
        GlyphBatch& batch = batchFor(glyph.font, color);
        batch.glyphs.push_back(glyph.index);
        // Glyph offsets are added to the cell's left edge and baseline, so positions are in widget
        // coordinates and each run is drawn at the origin.
        batch.positions.emplace_back(left + glyph.x, baseline + glyph.y);
    }
}

void TerminalPainter::addDecorations(const LineView& line, int column, int span, int top, QRgb color)
{
    const Cell cell = line.cell(column);
    const QRect cells(column * m_font.cellWidth(), top, span * m_font.cellWidth(), m_font.cellHeight());
    if (cell.has(Attr::Underline)) {
        const Underline underline = line.underline(column);
        QRgb underlineColor = color;
        // An underline colour of its own overrides the text colour; a default underline colour
        // keeps the text colour.
        if (underline.color.kind() == Color::Kind::Indexed)
            underlineColor = m_colors.indexed(underline.color.index()).rgba();
        else if (underline.color.kind() == Color::Kind::Rgb)
            underlineColor = qRgb(underline.color.red(), underline.color.green(), underline.color.blue());
        // An underline attribute with no recorded style is drawn as a single line.
        const UnderlineStyle style = underline.style == UnderlineStyle::None ? UnderlineStyle::Single : underline.style;
        addDecoration({cells, style, underlineColor});
    }
    if (cell.has(Attr::Strike))
        addDecoration({cells, UnderlineStyle::None, color});
}

void TerminalPainter::addDecoration(const Decoration& decoration)
{
    // Neighbouring cells with the same line extend one run, so patterns are drawn in one go.
    // Looking back two entries covers an underline and a strike-through running side by side.
    const std::size_t lookBack = std::min<std::size_t>(2, m_decorations.size());
    for (auto it = m_decorations.rbegin(); it != m_decorations.rbegin() + std::ptrdiff_t(lookBack); ++it) {
        // A run extends only when the new cell starts right after it: right() is inclusive, so a
        // run ending at pixel 15 extends with a cell starting at 16.
        if (it->underline == decoration.underline && it->color == decoration.color
            && it->cells.right() + 1 == decoration.cells.left()) {
            it->cells.setRight(decoration.cells.right());
            return;
        }
    }
    m_decorations.push_back(decoration);
}

TerminalPainter::GlyphBatch& TerminalPainter::batchFor(quint16 font, QRgb color)
{
    // Rows mostly repeat the last font and colour; the map is for the rest.
    if (m_batchesInUse > 0) {
        GlyphBatch& last = m_batches[m_lastBatch];
        if (last.font == font && last.color == color)
            return last;
    }
    // The font goes in the high 32 bits and the colour in the low 32, so font 2 with colour
    // 0xff102030 gives the key 0x2ff102030.
    const quint64 key = (quint64(font) << 32) | color;
    std::size_t index;
    if (const auto found = m_batchIndex.constFind(key); found != m_batchIndex.cend()) {
        index = *found;
    } else {
        // Batch slots are reused across paints and a new entry is appended only when all existing
        // ones are in use, so each slot's vectors keep their capacity.
        index = m_batchesInUse++;
        if (index == m_batches.size())
            m_batches.emplace_back();
        m_batches[index].font = font;
        m_batches[index].color = color;
        m_batchIndex.insert(key, index);
    }
    m_lastBatch = index;
    return m_batches[index];
}

void TerminalPainter::drawBatches(QPainter& painter)
{
    QGlyphRun run;
    for (std::size_t i = 0; i < m_batchesInUse; ++i) {
        GlyphBatch& batch = m_batches[i];
        if (!batch.glyphs.empty()) {
            run.setRawFont(m_glyphs.font(batch.font));
            run.setRawData(batch.glyphs.data(), batch.positions.data(), int(batch.glyphs.size()));
            painter.setPen(QColor::fromRgba(batch.color));
            painter.drawGlyphRun(QPointF(0, 0), run);
        }
        // Batches are cleared even when empty, and the index is reset below, so the next paint
        // starts with no batches in use.
        batch.glyphs.clear();
        batch.positions.clear();
    }
    m_batchesInUse = 0;
    m_batchIndex.clear();
}

void TerminalPainter::drawMissing(QPainter& painter)
{
    // An outline a little inside the cells, so neighbouring boxes stay apart and read as boxes.
    const int inset = std::max(1, m_font.cellWidth() / 8);
    for (const auto& [cells, color] : m_missing) {
        const QRect box = cells.adjusted(inset, inset, -inset, -inset);
        const QColor pen = QColor::fromRgba(color);
        const int width = m_font.lineWidth();
        // The box is four bars of line width along the inset edges; bottom() and right() are
        // inclusive, hence the +1.
        painter.fillRect(box.left(), box.top(), box.width(), width, pen);
        painter.fillRect(box.left(), box.bottom() - width + 1, box.width(), width, pen);
        painter.fillRect(box.left(), box.top(), width, box.height(), pen);
        painter.fillRect(box.right() - width + 1, box.top(), width, box.height(), pen);
    }
    m_missing.clear();
}

void TerminalPainter::drawDecorations(QPainter& painter)
{
    for (const Decoration& decoration : m_decorations) {
        const QColor color = QColor::fromRgba(decoration.color);
        if (decoration.underline == UnderlineStyle::None)
            painter.fillRect(decoration.cells.left(), decoration.cells.top() + m_font.cellHeight() / 2,
                             decoration.cells.width(), m_font.lineWidth(), color);
        else
            UnderlinePainter::draw(painter, decoration.underline, decoration.cells, m_font.ascent(), m_font.lineWidth(), color);
    }
    m_decorations.clear();
}

void TerminalPainter::paintCursor(QPainter& painter, const Terminal& terminal, const TerminalPaintState& state)
{
    if (!terminal.modes().cursorVisible)
        return;
    const Cursor& cursor = terminal.cursor();
    // The cursor row moves with scrolling, and a cursor scrolled off the screen is not drawn.
    const int row = cursor.y + state.scrollOffset;
    if (row < 0 || row >= terminal.rows())
        return;
    const LineView line = terminal.line(cursor.y);
    const Cell under = line.cell(cursor.x);
    const bool wide = under.has(CellFlag::Wide);
    const int cellWidth = m_font.cellWidth();
    const QRect cell(cursor.x * cellWidth, row * m_font.cellHeight(), (wide ? 2 : 1) * cellWidth, m_font.cellHeight());
    // Underline and bar cursors are at least 2 pixels thick, even when the font's line is 1.
    const int thickness = std::max(2, m_font.lineWidth());
    // Without focus, every cursor shape becomes a 1-pixel outline of the cell, inset half a pixel
    // so the pen lands on whole pixels.
    if (!state.focused) {
        painter.setPen(QPen(m_colors.cursor(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(cell).adjusted(0.5, 0.5, -0.5, -0.5));
        return;
    }
    switch (terminal.modes().cursorShape) {
    case CursorShape::Block:
        painter.fillRect(cell, m_colors.cursor());
        // The character under a block cursor is redrawn in the cursor text colour and drawn at
        // once, because the text batches were already drawn.
        if (under.codepoint > U' ' || !line.combining(cursor.x).empty()) {
            addCell(painter, line, cursor.x, cell.top(), m_colors.cursorText().rgba());
            drawBatches(painter);
            drawMissing(painter);
        }
        break;
    case CursorShape::Underline:
        painter.fillRect(cell.left(), cell.bottom() - thickness + 1, cell.width(), thickness, m_colors.cursor());
        break;
    case CursorShape::Bar:
        painter.fillRect(cell.left(), cell.top(), thickness, cell.height(), m_colors.cursor());
        break;
    }
}
