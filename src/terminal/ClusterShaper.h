#pragma once

#include <QRawFont>
#include <QVarLengthArray>

#include <string_view>
#include <vector>

struct hb_buffer_t;
struct hb_font_t;

// Shapes one character cluster (a letter and its combining marks) with one font's own OpenType
// tables, as text layout does (marks sit on the letter's anchors), without text layout's cost per
// call of itemizing, matching fonts and breaking lines: a screen of accented letters the font has
// no precomposed glyph for is shaped in a fraction of the time. Fonts are given by the caller's
// index, and each is prepared once.
class ClusterShaper
{
public:
    struct Glyph
    {
        quint32 index = 0;
        // From the pen's start on the baseline, in pixels, y downwards.
        float x = 0;
        float y = 0;
    };
    struct Result
    {
        QVarLengthArray<Glyph, 4> glyphs;
        float advance = 0;
    };

    ClusterShaper();
    ~ClusterShaper();
    ClusterShaper(const ClusterShaper&) = delete;
    ClusterShaper& operator=(const ClusterShaper&) = delete;

    // False when the font lacks a glyph for any of the characters.
    bool shape(const QRawFont& font, int fontIndex, std::u32string_view text, Result& out);
    // Forgets every prepared font (the fonts behind the indexes changed).
    void clear();
    // Design units per em as the font's header gives them, which its metrics tables are written
    // in. Not QRawFont::unitsPerEm(): for a font of colour bitmaps that is the bitmaps' size.
    static int unitsPerEm(const QRawFont& font);

private:
    hb_font_t* fontFor(const QRawFont& font, int fontIndex);

    std::vector<hb_font_t*> m_fonts; // by font index; null where not prepared yet
    hb_buffer_t* m_buffer = nullptr;
};
