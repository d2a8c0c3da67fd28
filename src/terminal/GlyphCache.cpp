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

const ShapedCluster& GlyphCache::sequence(std::u32string_view text, int face, int span)
{
    syncWithFont();
    face &= 3;
    m_clusterKey.assign(text);
    // Past the last code point: the key of a letter with marks never ends this way.
    m_clusterKey.push_back(char32_t(0x110000 + face * 256 + span));
    if (const auto found = m_clusters.find(m_clusterKey); found != m_clusters.end())
        return found->second;
    if (qsizetype(m_clusters.size()) >= maximumEntries)
        m_clusters.clear();
    return m_clusters.emplace(m_clusterKey, shapeSequence(text, face, span)).first->second;
}

void GlyphCache::syncWithFont()
{
    if (m_fontRevision == m_font.revision())
        return;
    m_fontRevision = m_font.revision();
    m_fonts.clear();
    m_layoutFonts.clear();
    m_undrawable.clear();
    m_scaled.clear();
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
        const std::u32string cluster(codepoints.cbegin(), codepoints.cend());
        if ((codepoints.size() == 1 && placeFromKnownFont(char32_t(codepoints[0]), face, span, out))
            || placeClusterFromKnownFont(cluster, face, span, out)) {
            fitToCells(out, span);
            return out;
        }
    } else if (placeFromKnownFont(base, face, span, out)) {
        fitToCells(out, span);
        return out;
    }
    placeFromLayout(text, face, span, out);
    if (out.isEmpty())
        out.append({0, PlacedGlyph::missingFont, 0, 0});
    fitToCells(out, span);
    return out;
}

ShapedCluster GlyphCache::shapeSequence(std::u32string_view text, int face, int span)
{
    // Only a font that joins the whole sequence into one glyph draws it as one; anything else
    // (the parts side by side, a part missing) is left to the cells one by one, which keeps every
    // part in the cells the terminal gave it. The first character is looked up alone first, so
    // the font that has it (an emoji font) is among the known ones to try.
    ShapedCluster out = shape(text.front(), {}, face, 2);
    out.clear();
    const auto joins = [&](int font) {
        out.clear();
        return placeClusterFromFont(text, font, span, out) && out.size() == 1;
    };
    if (!placeFromKnownFonts(face, joins)) {
        out.clear();
        placeFromLayout(QString::fromUcs4(text.data(), qsizetype(text.size())), face, span, out);
    }
    if (out.size() != 1)
        out.clear();
    fitToCells(out, span);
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
    // Room for one glyph per UTF-16 unit: Qt refuses a shorter array for a surrogate pair.
    std::array<quint32, 2> glyphs = {0, 0};
    int glyphCount = int(glyphs.size());
    if (!raw.glyphIndexesForChars(text.constData(), int(text.size()), glyphs.data(), &glyphCount) || glyphCount != 1)
        return false;
    const quint32 glyph = glyphs[0];
    if (glyph == 0)
        return false;
    m_advance = advanceOf(fontIndex, glyph);
    const float left = std::round((span * m_font.cellWidth() - m_advance) / 2);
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
    // Joiners and variation selectors need no glyph of their own: shaping uses or hides them.
    const auto has = [&](char32_t c) {
        return c == 0x200c || c == 0x200d || (c >= 0xfe00 && c <= 0xfe0f) || raw.supportsCharacter(c);
    };
    if (!raw.isValid() || !std::all_of(cluster.cbegin(), cluster.cend(), has))
        return false;
    ClusterShaper::Result shaped;
    if (!m_shaper.shape(raw, fontIndex, cluster, shaped))
        return false;
    m_advance = shaped.advance;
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
        if (header.size() >= 36) {
            metrics.count = (uchar(header[34]) << 8) | uchar(header[35]);
            metrics.scale = float(raw.pixelSize() / ClusterShaper::unitsPerEm(raw));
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

void GlyphCache::fitToCells(ShapedCluster& out, int span)
{
    // Symbol and emoji fonts often draw wider than the cells the terminal gives a character:
    // such a cluster is drawn from the same font made smaller, centred, so it stays within its
    // own cells. A pixel of slack: rounding alone often makes a fitting glyph a fraction wider.
    const float room = float(span * m_font.cellWidth());
    if (m_advance <= room + 1 || out.isEmpty() || out[0].font == PlacedGlyph::missingFont
        || m_fonts.size() + std::size_t(out.size()) >= PlacedGlyph::missingFont)
        return;
    const float factor = room / m_advance;
    const float left = std::round((room - m_advance) / 2);
    for (PlacedGlyph& glyph : out) {
        glyph.font = quint16(scaledFont(glyph.font, float(m_fonts[glyph.font].pixelSize()) * factor));
        glyph.x = std::round((glyph.x - left) * factor);
        glyph.y *= factor;
    }
}

int GlyphCache::scaledFont(int fontIndex, float pixelSize)
{
    // Half pixels: sizes closer than that look the same, and the list stays short.
    pixelSize = std::max(1.0f, std::floor(pixelSize * 2) / 2);
    for (const Scaled& scaled : m_scaled) {
        if (scaled.font == fontIndex && scaled.pixelSize == pixelSize)
            return scaled.index;
    }
    QRawFont smaller = m_fonts[std::size_t(fontIndex)];
    smaller.setPixelSize(pixelSize);
    m_fonts.push_back(smaller);
    m_layoutFonts.emplace_back(); // never matches a font text layout hands out
    m_metrics.emplace_back();
    m_scaled.push_back({fontIndex, pixelSize, int(m_fonts.size() - 1)});
    return m_scaled.back().index;
}

void GlyphCache::placeFromLayout(const QString& text, int face, int span, ShapedCluster& out)
{
    QTextLayout layout(text, m_font.font(face & 1, face & 2));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return;
    m_advance = float(line.naturalTextWidth());
    const float left = std::round((span * m_font.cellWidth() - m_advance) / 2);
    const float baseline = float(line.ascent());
    std::vector<int>& fallbacks = m_fallbacks[std::size_t(face)];
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const int font = fontIndex(run.rawFont());
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        // Glyph 0 is a font's "missing" glyph, and the box layout falls back to is no font: a
        // part that no font draws makes the whole cluster a replacement box (see shape()), so
        // what is shown never looks complete when it is not.
        if (font < 0 || std::find(indexes.cbegin(), indexes.cend(), 0u) != indexes.cend()) {
            out.clear();
            return;
        }
        if (font >= 4 && std::find(fallbacks.cbegin(), fallbacks.cend(), font) == fallbacks.cend())
            fallbacks.push_back(font);
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i)
            out.append({indexes[i], quint16(font), left + float(positions[i].x()), float(positions[i].y()) - baseline});
    }
}

int GlyphCache::fontIndex(const QRawFont& font)
{
    // Checked first: fonts that are not valid compare equal, also to the placeholders of
    // m_layoutFonts.
    if (!font.isValid())
        return -1;
    for (std::size_t i = 0; i < m_layoutFonts.size(); ++i) {
        if (m_layoutFonts[i] == font)
            return int(i);
    }
    if (std::find(m_undrawable.cbegin(), m_undrawable.cend(), font) != m_undrawable.cend())
        return -1;
    // Indexes must stay below the missing-glyph mark; that many fonts never occur in practice.
    if (!isDrawable(font) || m_fonts.size() >= PlacedGlyph::missingFont) {
        m_undrawable.push_back(font);
        return -1;
    }
    m_layoutFonts.push_back(font);
    m_fonts.push_back(unhintedFallback(font));
    m_metrics.emplace_back();
    return int(m_fonts.size() - 1);
}

bool GlyphCache::isDrawable(const QRawFont& font)
{
    // For text no installed font covers, text layout hands out its box engine: valid as a raw
    // font, but with no font file behind it, so no tables and not even a family name (asking for
    // it reads past an empty list). Every font file that can draw has a header table.
    return font.isValid() && !font.fontTable("head").isEmpty();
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
