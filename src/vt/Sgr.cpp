/*
 * Turns SGR parameter lists into changes to the drawing pen and turns a pen back into SGR
 * parameters. applySgr walks the parameters in order. Extended colours (38, 48, 58) go through
 * readExtendedColor, which reports how many following parameters it used so the walk can skip
 * them. Sub-parameters that no code reads are skipped. describeSgr starts from a reset and uses
 * appendColor to emit the shortest colour form for each palette range.
 */
#include "Sgr.h"

namespace tarnwick::vt {

namespace {

// Reads an extended colour (38/48/58) starting at parameter i; returns how many parameters after
// i it used. `color` is untouched when the form is invalid.
int readExtendedColor(const SequenceParams& params, int i, Color& color)
{
    // The colon form is recognised by the parameter after the code being a sub-parameter.
    if (params.isSub(i + 1)) {
        // Colon form: 38:5:n or 38:2:[colourspace]:r:g:b, all sub-parameters of one parameter.
        int subs = 0;
        while (params.isSub(i + 1 + subs)) ++subs;
        const int kind = params.get(i + 1, -1);
        if (kind == 5 && subs >= 2) {
            color = Color::indexed(std::uint8_t(params.get(i + 2, 0) & 0xff));
        } else if (kind == 2 && subs >= 4) {
            // 38:2::255:0:0 has 5 sub-parameters, with the colour-space slot empty, so red is read
            // at i+3; 38:2:255:0:0 has 4, so red is read at i+2.
            const int first = subs >= 5 ? i + 3 : i + 2; // skip the colour-space id when present
            color = Color::rgb(std::uint8_t(params.get(first, 0)), std::uint8_t(params.get(first + 1, 0)),
                               std::uint8_t(params.get(first + 2, 0)));
        }
        // All the sub-parameters are consumed even when the form is not understood, so none is
        // read as a code of its own.
        return subs;
    }
    const int kind = params.get(i + 1, -1);
    if (kind == 5) {
        // A truncated "38;5" at the end uses up what is left and sets no colour.
        if (i + 2 >= params.count) return params.count - i - 1;
        color = Color::indexed(std::uint8_t(params.get(i + 2, 0) & 0xff));
        return 2;
    }
    if (kind == 2) {
        if (i + 4 >= params.count) return params.count - i - 1;
        color = Color::rgb(std::uint8_t(params.get(i + 2, 0)), std::uint8_t(params.get(i + 3, 0)),
                           std::uint8_t(params.get(i + 4, 0)));
        return 4;
    }
    // An unknown kind uses only itself: in 38;7;1, the 7 is skipped and the 1 still sets bold.
    return params.count > i + 1 ? 1 : 0;
}

// Underline style by its SGR 4 sub-parameter: 0 off, 1..5 single to dashed; others as single.
void setUnderline(Pen& pen, int style)
{
    if (style == 0) {
        pen.attrs &= ~Attr::Underline;
        pen.underlineStyle = UnderlineStyle::None;
        return;
    }
    pen.attrs |= Attr::Underline;
    // Styles numbered past Dashed fall back to single, so 4:9 draws a single underline.
    pen.underlineStyle = style <= int(UnderlineStyle::Dashed) ? UnderlineStyle(style) : UnderlineStyle::Single;
}

void appendColor(std::string& out, Color color, int base)
{
    switch (color.kind()) {
    // A default colour adds nothing, because the description starts with a reset.
    case Color::Kind::Default: return;
    case Color::Kind::Indexed:
        // Indexes 0..7 use base + index, so red on the foreground is 31. Indexes 8..15 use the
        // bright codes, so index 9 on the foreground is 91. All other indexes use base + 8;5;n,
        // for example 38;5;196.
        if (color.index() < 8) {
            out += ';' + std::to_string(base + color.index());
        } else if (color.index() < 16) {
            out += ';' + std::to_string(base + 60 + color.index() - 8);
        } else {
            out += ';' + std::to_string(base + 8) + ";5;" + std::to_string(color.index());
        }
        return;
    case Color::Kind::Rgb:
        out += ';' + std::to_string(base + 8) + ";2;" + std::to_string(color.red()) + ';' +
               std::to_string(color.green()) + ';' + std::to_string(color.blue());
        return;
    }
}

} // namespace

void applySgr(Pen& pen, const SequenceParams& params)
{
    // An empty CSI m resets the pen, the same as 0.
    if (params.count == 0) {
        pen = Pen{};
        return;
    }
    for (int i = 0; i < params.count; ++i) {
        const int code = params.get(i, 0);
        // The form colourful output sends per cell, 38;5;N and 48;5;N, without the general
        // reading of extended colours (which gives the same).
        if ((code == 38 || code == 48) && i + 2 < params.count && !params.isSub(i + 1) &&
            params.values[std::size_t(i + 1)] == 5) {
            (code == 38 ? pen.fg : pen.bg) = Color::indexed(std::uint8_t(params.get(i + 2, 0) & 0xff));
            // Skips the 5 and the index, then any sub-parameters that trail them.
            i += 2;
            while (params.isSub(i + 1)) ++i;
            continue;
        }
        switch (code) {
        case 0: pen = Pen{}; break;
        case 1: pen.attrs |= Attr::Bold; break;
        case 2: pen.attrs |= Attr::Faint; break;
        case 3: pen.attrs |= Attr::Italic; break;
        case 4:
            // 4:0 turns underline off; 4:1..4:5 are single, double, curly, dotted and dashed.
            setUnderline(pen, params.isSub(i + 1) ? params.get(i + 1, 1) : 1);
            break;
        case 5:
        // Slow and rapid blink set the same flag.
        case 6: pen.attrs |= Attr::Blink; break;
        case 7: pen.attrs |= Attr::Inverse; break;
        case 8: pen.attrs |= Attr::Invisible; break;
        case 9: pen.attrs |= Attr::Strike; break;
        case 21: setUnderline(pen, 2); break;
        // 22 is normal intensity, so it clears faint as well as bold.
        case 22: pen.attrs &= ~(Attr::Bold | Attr::Faint); break;
        case 23: pen.attrs &= ~Attr::Italic; break;
        case 24: setUnderline(pen, 0); break;
        case 25: pen.attrs &= ~Attr::Blink; break;
        case 27: pen.attrs &= ~Attr::Inverse; break;
        case 28: pen.attrs &= ~Attr::Invisible; break;
        case 29: pen.attrs &= ~Attr::Strike; break;
        case 38: i += readExtendedColor(params, i, pen.fg); break;
        case 39: pen.fg = Color{}; break;
        case 48: i += readExtendedColor(params, i, pen.bg); break;
        case 49: pen.bg = Color{}; break;
        case 58: i += readExtendedColor(params, i, pen.underlineColor); break;
        case 59: pen.underlineColor = Color{}; break;
        default:
            if (code >= 30 && code <= 37) pen.fg = Color::indexed(std::uint8_t(code - 30));
            else if (code >= 40 && code <= 47) pen.bg = Color::indexed(std::uint8_t(code - 40));
            else if (code >= 90 && code <= 97) pen.fg = Color::indexed(std::uint8_t(code - 90 + 8));
            else if (code >= 100 && code <= 107) pen.bg = Color::indexed(std::uint8_t(code - 100 + 8));
            break;
        }
        while (params.isSub(i + 1)) ++i; // sub-parameters of codes that have none are skipped
    }
}

std::string describeSgr(const Pen& pen)
{
    // Starting with 0 makes the reply reset everything before it sets anything, so defaults need
    // no codes.
    std::string out = "0";
    constexpr std::pair<std::uint16_t, int> codes[] = {
        {Attr::Bold, 1}, {Attr::Faint, 2}, {Attr::Italic, 3}, {Attr::Underline, 4},
        {Attr::Blink, 5}, {Attr::Inverse, 7}, {Attr::Invisible, 8}, {Attr::Strike, 9},
    };
    for (auto [attr, code] : codes) {
        if (!(pen.attrs & attr)) continue;
        out += ';' + std::to_string(code);
        // Single underline is written as a plain 4; other styles add their number as a
        // sub-parameter, such as 4:3.
        if (attr == Attr::Underline && pen.underlineStyle > UnderlineStyle::Single)
            out += ':' + std::to_string(int(pen.underlineStyle));
    }
    appendColor(out, pen.fg, 30);
    appendColor(out, pen.bg, 40);
    // There are no codes 50..57, so a base of 50 would give wrong short forms for low indexes.
    if (pen.underlineColor.kind() == Color::Kind::Indexed)
        out += ";58;5;" + std::to_string(pen.underlineColor.index()); // no short form, unlike 30..37
    else
        appendColor(out, pen.underlineColor, 50);
    return out;
}

} // namespace tarnwick::vt
