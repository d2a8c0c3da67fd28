#include "GlyphCache.h"

#include "TerminalFont.h"

#include <QGlyphRun>
#include <QTextLayout>

#include <cmath>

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
    QString key = QString::fromUcs4(&base, 1) + QString::fromUcs4(marks.data(), qsizetype(marks.size()));
    key.append(QChar(u'0' + face * 2 + span));
    if (const auto found = m_clusters.constFind(key); found != m_clusters.cend())
        return *found;
    if (m_clusters.size() >= maximumEntries)
        m_clusters.clear();
    return *m_clusters.insert(key, shape(base, marks, face, span));
}

void GlyphCache::syncWithFont()
{
    if (m_fontRevision == m_font.revision())
        return;
    m_fontRevision = m_font.revision();
    m_fonts.clear();
    for (int face = 0; face < 4; ++face)
        m_fonts.push_back(QRawFont::fromFont(m_font.font(face & 1, face & 2)));
    for (std::optional<ShapedCluster>& entry : m_ascii)
        entry.reset();
    m_single.clear();
    m_clusters.clear();
}

ShapedCluster GlyphCache::shape(char32_t base, std::u32string_view marks, int face, int span)
{
    ShapedCluster out;
    if (base <= U' ' && marks.empty())
        return out;
    if (marks.empty() && placeFromMainFace(base, face, span, out))
        return out;
    const QString text = QString::fromUcs4(&base, 1) + QString::fromUcs4(marks.data(), qsizetype(marks.size()));
    placeFromLayout(text, face, span, out);
    return out;
}

bool GlyphCache::placeFromMainFace(char32_t base, int face, int span, ShapedCluster& out)
{
    // A single character the main face has needs no shaping: its glyph and advance come
    // straight from the font's tables.
    const QRawFont& raw = m_fonts[std::size_t(face)];
    if (!raw.isValid() || !raw.supportsCharacter(base))
        return false;
    const QString text = QString::fromUcs4(&base, 1);
    quint32 glyph = 0;
    int glyphCount = 1;
    if (!raw.glyphIndexesForChars(text.constData(), int(text.size()), &glyph, &glyphCount) || glyphCount != 1 || glyph == 0)
        return false;
    QPointF advance;
    raw.advancesForGlyphIndexes(&glyph, &advance, 1);
    const float left = std::round((span * m_font.cellWidth() - float(advance.x())) / 2);
    out.append({glyph, quint16(face), left, 0});
    return true;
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
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i)
            out.append({indexes[i], font, left + float(positions[i].x()), float(positions[i].y()) - baseline});
    }
}

int GlyphCache::fontIndex(const QRawFont& font)
{
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        if (m_fonts[i] == font)
            return int(i);
    }
    m_fonts.push_back(font);
    return int(m_fonts.size() - 1);
}
