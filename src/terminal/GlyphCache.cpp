#include "GlyphCache.h"

#include "TerminalFont.h"

#include <QGlyphRun>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <string>

GlyphCache::GlyphCache(const TerminalFont& font) : m_font(font)
{
}

const ShapedCluster& GlyphCache::cluster(char32_t base, std::u32string_view marks, int face, int span)
{
    syncWithFont();
    face &= 3;
    if (marks.empty() && base < asciiCount && span == 1) {
        std::optional<ShapedCluster>& entry = m_ascii[std::size_t(face * asciiCount + int(base))];
        if (!entry)
            entry = shape(base, marks, face, span);
        return *entry;
    }
    if (marks.empty()) {
        const quint64 key = quint64(base) | (quint64(face) << 32) | (quint64(span) << 40);
        if (const auto found = m_single.constFind(key); found != m_single.cend())
            return *found;
        if (m_single.size() >= maximumEntries)
            m_single.clear();
        return *m_single.insert(key, shape(base, marks, face, span));
    }
    // The key is built in a kept buffer: looking up a cluster already shaped allocates nothing.
    m_clusterKey.assign(1, base);
    m_clusterKey.append(marks);
    m_clusterKey.push_back(char32_t(face * 2 + span));
    if (const auto found = m_clusters.find(m_clusterKey); found != m_clusters.end())
        return found->second;
    if (qsizetype(m_clusters.size()) >= maximumEntries)
        m_clusters.clear();
    return m_clusters.emplace(m_clusterKey, shape(base, marks, face, span)).first->second;
}

void GlyphCache::syncWithFont()
{
    if (m_fontRevision == m_font.revision())
        return;
    m_fontRevision = m_font.revision();
    m_fonts.clear();
    m_layoutFonts.clear();
    for (std::vector<int>& fallbacks : m_fallbacks)
        fallbacks.clear();
    m_metrics.clear();
    m_shaper.clear();
    for (int face = 0; face < 4; ++face) {
        m_fonts.push_back(QRawFont::fromFont(m_font.font(face & 1, face & 2)));
        m_layoutFonts.push_back(m_fonts.back());
        m_metrics.emplace_back();
    }
    m_ascii.assign(4 * asciiCount, std::nullopt);
    m_single.clear();
    m_clusters.clear();
}

ShapedCluster GlyphCache::shape(char32_t base, std::u32string_view marks, int face, int span)
{
    ShapedCluster out;
    if (base <= U' ' && marks.empty())
        return out;
    QString text = QString::fromUcs4(&base, 1) + QString::fromUcs4(marks.data(), qsizetype(marks.size()));
    if (!marks.empty()) {
        // Most letters with accents have a precomposed form, whose glyph needs no shaping.
        const QString composed = text.normalized(QString::NormalizationForm_C);
        const QList<uint> codepoints = composed.toUcs4();
        if (codepoints.size() == 1 && placeFromKnownFont(char32_t(codepoints[0]), face, span, out))
            return out;
        const std::u32string cluster(codepoints.cbegin(), codepoints.cend());
        if (placeClusterFromKnownFont(cluster, face, span, out))
            return out;
    } else if (placeFromKnownFont(base, face, span, out)) {
        return out;
    }
    placeFromLayout(text, face, span, out);
    return out;
}

template <typename Place>
bool GlyphCache::placeFromKnownFonts(int face, Place place)
{
    // The face first, then the fallback fonts found for it so far. Fallback fonts are found by
    // laying text out (placeFromLayout), so each is looked for once, not once per character.
    if (place(face))
        return true;
    const std::vector<int>& fallbacks = m_fallbacks[std::size_t(face)];
    return std::any_of(fallbacks.cbegin(), fallbacks.cend(), place);
}

bool GlyphCache::placeFromKnownFont(char32_t c, int face, int span, ShapedCluster& out)
{
    // A single character needs no shaping: its glyph and advance come straight from the font's
    // tables.
    return placeFromKnownFonts(face, [&](int font) { return placeFromFont(c, font, span, out); });
}

bool GlyphCache::placeFromFont(char32_t c, int fontIndex, int span, ShapedCluster& out)
{
    const QRawFont& raw = m_fonts[std::size_t(fontIndex)];
    if (!raw.isValid() || !raw.supportsCharacter(c))
        return false;
    const QString text = QString::fromUcs4(&c, 1);
    quint32 glyph = 0;
    int glyphCount = 1;
    if (!raw.glyphIndexesForChars(text.constData(), int(text.size()), &glyph, &glyphCount) || glyphCount != 1 || glyph == 0)
        return false;
    const float left = std::round((span * m_font.cellWidth() - advanceOf(fontIndex, glyph)) / 2);
    out.append({glyph, quint16(fontIndex), left, 0});
    return true;
}

bool GlyphCache::placeClusterFromKnownFont(std::u32string_view cluster, int face, int span, ShapedCluster& out)
{
    // A letter with marks that one known font has whole is shaped with that font's tables alone;
    // only a cluster none of them has goes to text layout, which looks through every font.
    return placeFromKnownFonts(face, [&](int font) { return placeClusterFromFont(cluster, font, span, out); });
}

bool GlyphCache::placeClusterFromFont(std::u32string_view cluster, int fontIndex, int span, ShapedCluster& out)
{
    const QRawFont& raw = m_fonts[std::size_t(fontIndex)];
    if (!raw.isValid() || !std::all_of(cluster.cbegin(), cluster.cend(), [&](char32_t c) { return raw.supportsCharacter(c); }))
        return false;
    ClusterShaper::Result shaped;
    if (!m_shaper.shape(raw, fontIndex, cluster, shaped))
        return false;
    const float left = std::round((span * m_font.cellWidth() - shaped.advance) / 2);
    for (const ClusterShaper::Glyph& glyph : shaped.glyphs)
        out.append({glyph.index, quint16(fontIndex), left + glyph.x, glyph.y});
    return true;
}

float GlyphCache::advanceOf(int fontIndex, quint32 glyph)
{
    // The advance from the font's metrics table: asking the font engine loads (and hints) the
    // whole glyph, and drawing it loads it again, which doubled the cost of every new glyph
    // from a large fallback font. Only centring depends on it, so the design advance will do.
    const QRawFont& raw = m_fonts[std::size_t(fontIndex)];
    Metrics& metrics = m_metrics[std::size_t(fontIndex)];
    if (!metrics.read) {
        metrics.read = true;
        metrics.horizontal = raw.fontTable("hmtx");
        const QByteArray header = raw.fontTable("hhea");
        if (header.size() >= 36 && raw.unitsPerEm() > 0) {
            metrics.count = (uchar(header[34]) << 8) | uchar(header[35]);
            metrics.scale = float(raw.pixelSize() / raw.unitsPerEm());
        }
        metrics.count = std::min<qsizetype>(metrics.count, metrics.horizontal.size() / 4);
    }
    if (metrics.count > 0) {
        const qsizetype entry = 4 * std::min<qsizetype>(glyph, metrics.count - 1);
        const int units = (uchar(metrics.horizontal[entry]) << 8) | uchar(metrics.horizontal[entry + 1]);
        return float(units) * metrics.scale;
    }
    QPointF advance;
    raw.advancesForGlyphIndexes(&glyph, &advance, 1);
    return float(advance.x());
}

void GlyphCache::placeFromLayout(const QString& text, int face, int span, ShapedCluster& out)
{
    QTextLayout layout(text, m_font.font(face & 1, face & 2));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return;
    const float left = std::round((span * m_font.cellWidth() - float(line.naturalTextWidth())) / 2);
    const float baseline = float(line.ascent());
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const quint16 font = quint16(fontIndex(run.rawFont()));
        if (font >= 4 && std::find(m_fallbacks[std::size_t(face)].cbegin(), m_fallbacks[std::size_t(face)].cend(), font)
                             == m_fallbacks[std::size_t(face)].cend())
            m_fallbacks[std::size_t(face)].push_back(font);
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i)
            out.append({indexes[i], font, left + float(positions[i].x()), float(positions[i].y()) - baseline});
    }
}

int GlyphCache::fontIndex(const QRawFont& font)
{
    for (std::size_t i = 0; i < m_layoutFonts.size(); ++i) {
        if (m_layoutFonts[i] == font)
            return int(i);
    }
    m_layoutFonts.push_back(font);
    m_fonts.push_back(unhintedFallback(font));
    m_metrics.emplace_back();
    return int(m_fonts.size() - 1);
}

QRawFont GlyphCache::unhintedFallback(const QRawFont& font)
{
    // Fallback fonts (CJK, symbols) mostly carry no hints of their own, so FreeType's auto-hinter
    // works out every new glyph, which doubled the cost of the first drawing of each ideograph.
    // At text sizes their outlines read as well without it. The same face must come back, or
    // the glyph indexes would point at other glyphs.
    QFont unhinted(font.familyName());
    unhinted.setStyleName(font.styleName());
    unhinted.setPixelSize(qRound(font.pixelSize()));
    unhinted.setHintingPreference(QFont::PreferNoHinting);
    unhinted.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont candidate = QRawFont::fromFont(unhinted);
    const bool sameFace = candidate.isValid() && candidate.familyName() == font.familyName() &&
                          candidate.styleName() == font.styleName() && candidate.fontTable("head") == font.fontTable("head") &&
                          qFuzzyCompare(candidate.pixelSize(), font.pixelSize());
    return sameFace ? candidate : font;
}
