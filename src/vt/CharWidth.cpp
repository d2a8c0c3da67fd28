#include "CharWidth.h"

#include <utf8proc.h>

namespace tarnwick::vt {

int charWidth(char32_t c)
{
    if (c < 0x300) return 1; // Latin text: no combining marks and no wide characters below U+0300
    const int width = utf8proc_charwidth(utf8proc_int32_t(c));
    // Format characters (U+200B..U+200F, U+FEFF, ...) draw nothing and attach like marks.
    return width > 2 ? 2 : width;
}

} // namespace tarnwick::vt
