#pragma once

#include "GlyphCache.h"
#include "LineView.h"
#include "Selection.h"

#include <QColor>
#include <QHash>
#include <QPointF>
#include <QRect>

#include <optional>
#include <string>
#include <utility>
#include <vector>

class QPainter;
class TerminalColors;
class TerminalFont;
namespace tarnwick::vt {
class Terminal;
}

// What the view adds to the screen when it paints: how far it is scrolled back, the selection
// and whether it has the keyboard (a hollow cursor when not).
struct TerminalPaintState
{
    int scrollOffset = 0;
    std::optional<tarnwick::vt::SelectionRange> selection;
    bool focused = false;
};

// Paints rows of a terminal into the rectangle that needs it: backgrounds in runs of one colour,
// then the text as glyph runs (one draw call per font and colour for the whole area, glyphs
// placed on the cell grid by the glyph cache), box-drawing characters as geometry, a box for
// text no font has, then underlines in their styles and colours and strike-through, then the
// cursor. Emoji sequences spread over several cells are drawn as one glyph across them when a
// font joins them.
class TerminalPainter
{
public:
    TerminalPainter(const TerminalFont& font, const TerminalColors& colors);

    void paint(QPainter& painter, const tarnwick::vt::Terminal& terminal, const QRect& dirty,
               const TerminalPaintState& state);

private:
    // Glyphs of one font in one colour, gathered across the painted rows.
    struct GlyphBatch
    {
        quint16 font = 0;
        QRgb color = 0;
        std::vector<quint32> glyphs;
        std::vector<QPointF> positions;
    };
    // An underline or strike-through across a run of cells on one row.
    struct Decoration
    {
        QRect cells;
        tarnwick::vt::UnderlineStyle underline = tarnwick::vt::UnderlineStyle::None; // None: strike-through
        QRgb color = 0;
    };

    void paintBackgrounds(QPainter& painter, const tarnwick::vt::LineView& line, int lineIndex, int top,
                          bool reverseVideo, const TerminalPaintState& state) const;
    void gatherText(QPainter& painter, const tarnwick::vt::LineView& line, int top, bool reverseVideo);
    void addCell(QPainter& painter, const tarnwick::vt::LineView& line, int column, int top, QRgb color);
    int addSequence(const tarnwick::vt::LineView& line, int column, int top, QRgb color);
    void addGlyphs(const ShapedCluster& glyphs, int column, int span, int top, QRgb color);
    void addDecorations(const tarnwick::vt::LineView& line, int column, int span, int top, QRgb color);
    void addDecoration(const Decoration& decoration);
    GlyphBatch& batchFor(quint16 font, QRgb color);
    void drawBatches(QPainter& painter);
    void drawDecorations(QPainter& painter);
    void drawMissing(QPainter& painter);
    void paintCursor(QPainter& painter, const tarnwick::vt::Terminal& terminal, const TerminalPaintState& state);

    const TerminalFont& m_font;
    const TerminalColors& m_colors;
    GlyphCache m_glyphs;
    // Kept between paints so their storage is reused.
    std::vector<GlyphBatch> m_batches;
    std::size_t m_batchesInUse = 0;
    std::size_t m_lastBatch = 0;
    QHash<quint64, std::size_t> m_batchIndex;
    std::vector<Decoration> m_decorations;
    // Boxes for text no font has a glyph for, with their colours.
    std::vector<std::pair<QRect, QRgb>> m_missing;
    std::u32string m_sequence;
};
