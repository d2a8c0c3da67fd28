#pragma once

#include "ClusterShaper.h"

#include <QHash>
#include <QRawFont>
#include <QString>
#include <QVarLengthArray>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TerminalFont;

// One glyph of a shaped cell: which font draws it and where, relative to the cell's left edge
// on the row's baseline.
struct PlacedGlyph
{
    // The font index of a box drawn in place of text no font has a glyph for.
    static constexpr quint16 missingFont = 0xffff;

    quint32 index = 0;
    quint16 font = 0;
    float x = 0;
    float y = 0;
};

// The glyphs that draw one cell: usually one, more for a character with combining marks, none
// for a blank.
using ShapedCluster = QVarLengthArray<PlacedGlyph, 1>;

// Turns the characters of cells into glyphs once and keeps them: glyph indexes and offsets per
// character cluster and face (regular, bold, italic, bold italic), so painting a row costs only
// lookups and one draw call per font and colour. A character the main face lacks comes from the
// fallback font fontconfig picks for it (a font once found is asked first for later characters);
// a letter with combining marks takes its precomposed glyph when there is one, else the cluster
// is shaped by Qt's text layout, so the marks sit where the font's own anchors put them. Every cluster is centred in
// the cells it spans, which keeps the grid even when a fallback glyph is narrower; one wider than
// its cells is drawn from the same font made smaller, so it never covers a neighbour's text. Text
// no font has a glyph for comes back as one PlacedGlyph::missingFont entry: a box of its width.
class GlyphCache
{
public:
    explicit GlyphCache(const TerminalFont& font);

    // The glyphs for a character with its combining marks in the given face (bit 0 bold,
    // bit 1 italic), spanning one or two cells. Valid until the next call.
    const ShapedCluster& cluster(char32_t base, std::u32string_view marks, int face, int span);
    // The one glyph a font has for a whole emoji sequence (see EmojiSequence) across `span`
    // cells, or no glyph when no font joins it: then each of its cells is drawn on its own.
    const ShapedCluster& sequence(std::u32string_view text, int face, int span);
    // The fonts glyphs refer to by index (never PlacedGlyph::missingFont).
    const QRawFont& font(int index) const { return m_fonts[std::size_t(index)]; }

private:
    void syncWithFont();
    ShapedCluster shape(char32_t base, std::u32string_view marks, int face, int span);
    ShapedCluster shapeSequence(std::u32string_view text, int face, int span);
    // Tries `place(font)` with the face, then with its known fallback fonts, until one succeeds.
    template <typename Place>
    bool placeFromKnownFonts(int face, Place place);
    bool placeFromKnownFont(char32_t c, int face, int span, ShapedCluster& out);
    bool placeFromFont(char32_t c, int fontIndex, int span, ShapedCluster& out);
    bool placeClusterFromKnownFont(std::u32string_view cluster, int face, int span, ShapedCluster& out);
    bool placeClusterFromFont(std::u32string_view cluster, int fontIndex, int span, ShapedCluster& out);
    void placeFromLayout(const QString& text, int face, int span, ShapedCluster& out);
    float advanceOf(int fontIndex, quint32 glyph);
    void fitToCells(ShapedCluster& out, int span);
    int scaledFont(int fontIndex, float pixelSize);
    // The index of a font text layout used, or -1 when it is no font glyphs can be drawn from.
    int fontIndex(const QRawFont& font);
    static bool isDrawable(const QRawFont& font);
    static QRawFont unhintedFallback(const QRawFont& font);

    // A font's horizontal metrics table, read once.
    struct Metrics
    {
        bool read = false;
        QByteArray horizontal;
        qsizetype count = 0;
        float scale = 0;
    };

    // Enough for every character of several screens of varied text; past it the map starts
    // over, which costs one shaping of what is on screen again.
    static constexpr qsizetype maximumEntries = 8192;
    static constexpr int asciiCount = 128;

    const TerminalFont& m_font;
    int m_fontRevision = -1;
    // The four faces first, then fallback fonts as text layout finds them.
    std::vector<QRawFont> m_fonts;
    // Parallel to m_fonts: each font as text layout hands it out, to recognise it the next time.
    std::vector<QRawFont> m_layoutFonts;
    // Fonts text layout handed out that cannot draw (the box it uses for text no font has).
    std::vector<QRawFont> m_undrawable;
    // Fonts made smaller to fit glyphs wider than their cells: which font at which size.
    struct Scaled
    {
        int font = 0;
        float pixelSize = 0;
        int index = 0;
    };
    std::vector<Scaled> m_scaled;
    // The advance of the cluster placed last, in pixels (see fitToCells).
    float m_advance = 0;
    // Per face, the fallback fonts found so far, tried in order for characters the face lacks.
    std::array<std::vector<int>, 4> m_fallbacks;
    std::vector<Metrics> m_metrics; // parallel to m_fonts
    // Filled at the first paint: a tab that is never shown costs nothing here.
    std::vector<std::optional<ShapedCluster>> m_ascii;
    QHash<quint64, ShapedCluster> m_single;
    // Characters with marks, keyed by the characters followed by face and span; emoji sequences
    // likewise, with a key end no character can take.
    std::unordered_map<std::u32string, ShapedCluster> m_clusters;
    std::u32string m_clusterKey;
    ClusterShaper m_shaper;
    ShapedCluster m_empty;
};
