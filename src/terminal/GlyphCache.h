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
// the cells it spans, which keeps the grid even when a fallback glyph is narrower or wider.
class GlyphCache
{
public:
    explicit GlyphCache(const TerminalFont& font);

    // The glyphs for a character with its combining marks in the given face (bit 0 bold,
    // bit 1 italic), spanning one or two cells. Valid until the next call.
    const ShapedCluster& cluster(char32_t base, std::u32string_view marks, int face, int span);
    // The fonts glyphs refer to by index.
    const QRawFont& font(int index) const { return m_fonts[std::size_t(index)]; }

private:
    void syncWithFont();
    ShapedCluster shape(char32_t base, std::u32string_view marks, int face, int span);
    // Tries `place(font)` with the face, then with its known fallback fonts, until one succeeds.
    template <typename Place>
    bool placeFromKnownFonts(int face, Place place);
    bool placeFromKnownFont(char32_t c, int face, int span, ShapedCluster& out);
    bool placeFromFont(char32_t c, int fontIndex, int span, ShapedCluster& out);
    bool placeClusterFromKnownFont(std::u32string_view cluster, int face, int span, ShapedCluster& out);
    bool placeClusterFromFont(std::u32string_view cluster, int fontIndex, int span, ShapedCluster& out);
    void placeFromLayout(const QString& text, int face, int span, ShapedCluster& out);
    float advanceOf(int fontIndex, quint32 glyph);
    int fontIndex(const QRawFont& font);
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
    // Per face, the fallback fonts found so far, tried in order for characters the face lacks.
    std::array<std::vector<int>, 4> m_fallbacks;
    std::vector<Metrics> m_metrics; // parallel to m_fonts
    // Filled at the first paint: a tab that is never shown costs nothing here.
    std::vector<std::optional<ShapedCluster>> m_ascii;
    QHash<quint64, ShapedCluster> m_single;
    // Characters with marks, keyed by the characters followed by face and span.
    std::unordered_map<std::u32string, ShapedCluster> m_clusters;
    std::u32string m_clusterKey;
    ClusterShaper m_shaper;
    ShapedCluster m_empty;
};
