#include "CharWidth.h"

#include <utf8proc.h>

namespace tarnwick::vt {

namespace {

// Hangul medial vowels and final consonants join the leading consonant before them into one
// syllable block, which already takes two columns.
bool isConjoiningJamo(char32_t c)
{
    return (c >= 0x1160 && c <= 0x11ff) || (c >= 0xd7b0 && c <= 0xd7ff);
}

} // namespace

int charWidth(char32_t c)
{
    if (c < 0x300) return 1; // Latin text: no combining marks and no wide characters below U+0300
    if (isConjoiningJamo(c)) return 0;
    const int width = utf8proc_charwidth(utf8proc_int32_t(c));
    // A spacing mark (a Devanagari vowel sign such as U+093F) takes a column of its own in xterm
    // and in the C library's table, so shells and editors count it; utf8proc counts it as 0.
    if (width == 0 && utf8proc_category(utf8proc_int32_t(c)) == UTF8PROC_CATEGORY_MC) return 1;
    // Format characters (U+200B..U+200F, U+FEFF, ...) draw nothing and attach like marks.
    return width > 2 ? 2 : width;
}

} // namespace tarnwick::vt
