#include "ClusterShaper.h"

#include <hb.h>

#include <QByteArray>

#include <algorithm>

namespace {

// Hands HarfBuzz the font's tables as the font engine has them, so no file is opened twice and
// the face is exactly the one the glyphs are drawn from.
hb_blob_t* referenceTable(hb_face_t*, hb_tag_t tag, void* userData)
{
    const QRawFont& font = *static_cast<const QRawFont*>(userData);
    const char name[5] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0};
    auto* table = new QByteArray(font.fontTable(name));
    if (table->isEmpty()) {
        delete table;
        return nullptr;
    }
    return hb_blob_create(table->constData(), static_cast<unsigned>(table->size()), HB_MEMORY_MODE_READONLY, table,
                          [](void* data) { delete static_cast<QByteArray*>(data); });
}

constexpr float unitsPerPixel = 64;

} // namespace

ClusterShaper::ClusterShaper() = default;

ClusterShaper::~ClusterShaper()
{
    clear();
    hb_buffer_destroy(m_buffer); // null is ignored
}

void ClusterShaper::clear()
{
    for (hb_font_t* font : m_fonts)
        hb_font_destroy(font); // null is ignored
    m_fonts.clear();
}

int ClusterShaper::unitsPerEm(const QRawFont& font)
{
    const QByteArray header = font.fontTable("head");
    const int units = header.size() >= 20 ? (uchar(header[18]) << 8) | uchar(header[19]) : 0;
    // The format allows 16 to 16384; anything else is a broken header.
    if (units >= 16 && units <= 16384)
        return units;
    return std::max(1, int(font.unitsPerEm()));
}

hb_font_t* ClusterShaper::fontFor(const QRawFont& font, int fontIndex)
{
    if (fontIndex < 0)
        return nullptr;
    if (std::size_t(fontIndex) >= m_fonts.size())
        m_fonts.resize(std::size_t(fontIndex) + 1, nullptr);
    hb_font_t*& prepared = m_fonts[std::size_t(fontIndex)];
    if (!prepared) {
        hb_face_t* face = hb_face_create_for_tables(referenceTable, new QRawFont(font),
                                                    [](void* data) { delete static_cast<QRawFont*>(data); });
        hb_face_set_upem(face, unsigned(unitsPerEm(font)));
        prepared = hb_font_create(face);
        hb_face_destroy(face);
        const int scale = int(font.pixelSize() * unitsPerPixel);
        hb_font_set_scale(prepared, scale, scale);
    }
    return prepared;
}

bool ClusterShaper::shape(const QRawFont& font, int fontIndex, std::u32string_view text, Result& out)
{
    out.glyphs.clear();
    out.advance = 0;
    hb_font_t* hbFont = fontFor(font, fontIndex);
    if (!hbFont || text.empty())
        return false;
    if (!m_buffer)
        m_buffer = hb_buffer_create(); // only once a cluster needs it: most terminals never do
    hb_buffer_clear_contents(m_buffer);
    hb_buffer_add_utf32(m_buffer, reinterpret_cast<const uint32_t*>(text.data()), int(text.size()), 0, int(text.size()));
    hb_buffer_guess_segment_properties(m_buffer);
    hb_shape(hbFont, m_buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(m_buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(m_buffer, nullptr);
    float pen = 0;
    for (unsigned i = 0; i < count; ++i) {
        if (infos[i].codepoint == 0)
            return false; // a character the font has no glyph for
        out.glyphs.append({infos[i].codepoint, pen + float(positions[i].x_offset) / unitsPerPixel,
                           -float(positions[i].y_offset) / unitsPerPixel});
        pen += float(positions[i].x_advance) / unitsPerPixel;
    }
    out.advance = pen;
    return count > 0;
}
