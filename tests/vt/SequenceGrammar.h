#pragma once

#include <random>
#include <string>

namespace tarnwick::vt::testing {

// Generates byte streams from a grammar of sequences that both our core and libvterm implement
// the way xterm does: text (ASCII, wide, combining), cursor movement, editing, SGR, scroll
// regions, tabs, modes, charsets. The alternate screen is left to the recorded programs:
// libvterm 0.1.4 fills a fresh alternate buffer with explicit black, not the default colours.
// Deterministic for a seed: every random draw is sequenced (operands of + are not).
class SequenceGrammar {
public:
    SequenceGrammar(unsigned seed, int columns, int rows) : random_(seed), columns_(columns), rows_(rows) {}

    // About `tokens` grammar items.
    std::string sentence(int tokens)
    {
        std::string out;
        for (int i = 0; i < tokens; ++i) out += token();
        return out;
    }

    std::string token()
    {
        switch (between(0, 40)) {
        case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: return word();
        case 8: return "\r\n";
        case 9: return "\r";
        case 10: return "\n";
        case 11: return "\b";
        case 12: return "\t";
        case 13:
            // CJK, two columns. Not in insert mode (libvterm inserts one column) nor without
            // auto-wrap (libvterm wraps it anyway).
            if (insertMode_ || !autoWrap_) return "x";
            return "\xe4\xb8" + std::string(1, char(0x80 + between(0, 0x3f)));
        case 14:
            // e + combining acute; without auto-wrap libvterm mishandles it in the last column.
            return autoWrap_ ? "e\xcc\x81" : "e";
        case 15: {
            const std::string row = number(1, rows_ + 2);
            return csi(row + ";" + number(1, columns_ + 2) + "H");
        }
        case 16: {
            const std::string count = number(0, 5);
            return csi(count + std::string(1, "ABCD"[between(0, 3)]));
        }
        case 17: return csi(number(1, columns_) + "G");
        case 18: return csi(number(1, rows_) + "d");
        case 19: return csi(number(0, 2) + "J");
        case 20: return csi(number(0, 2) + "K");
        case 21: return csi(number(0, 6) + "X");
        case 22: return csi(number(0, 6) + "@");
        case 23: return csi(number(0, 6) + "P");
        // IL and DL put the cursor in column 1 in xterm but not in libvterm: a CR follows.
        case 24: return csi(number(0, 3) + "L\r");
        case 25: return csi(number(0, 3) + "M\r");
        case 26: {
            const std::string count = number(1, 3);
            return csi(count + std::string(1, "ST"[between(0, 1)]));
        }
        case 27: case 28: case 29: return sgr();
        case 30: {
            // A scroll region only around scrolling: CUU/CUD stop at the margins in xterm but
            // not in libvterm. Only valid regions: xterm ignores top >= bottom, libvterm homes.
            const int top = between(1, rows_ - 1);
            std::string out = csi(std::to_string(top) + ";" + number(top + 1, rows_) + "r");
            static const char* scrolls[] = {"\n", "\x1bM", "\x1b" "D", "\x1b[S", "\x1b[2T", "\x1b[L\r", "\x1b[M\r", "x"};
            for (int i = between(1, 8); i > 0; --i) out += scrolls[between(0, 7)];
            return out + csi("r");
        }
        case 31: return std::string("\x1b") + "DEM"[between(0, 2)];
        case 32:
            // DECRC with nothing saved differs (xterm restores defaults), so only after a DECSC;
            // and only with origin mode as saved (libvterm's DECRC does not restore it).
            if (between(0, 1) || !saved_ || savedOriginMode_ != originMode_) {
                saved_ = true;
                savedOriginMode_ = originMode_;
                return "\x1b" "7";
            }
            return "\x1b" "8";
        case 33: return between(0, 1) ? "\x1bH" : csi(between(0, 1) ? "g" : "3g");
        case 34:
            autoWrap_ = between(0, 1);
            return csi(autoWrap_ ? "?7h" : "?7l");
        case 35:
            insertMode_ = between(0, 1);
            return csi(insertMode_ ? "4h" : "4l");
        case 36:
            originMode_ = between(0, 1);
            return csi(originMode_ ? "?6h" : "?6l");
        case 37: return csi(between(0, 1) ? "?25h" : "?25l");
        // DEC graphics within one item: xterm's DECSC saves the charsets, libvterm's does not.
        case 38: return "\x1b(0" + word() + "\x1b(B";
        case 39: {
            const std::string count = number(0, 3);
            return csi(count + std::string(1, "IZ"[between(0, 1)]));
        }
        default: return csi(number(0, 3) + "E");
        }
    }

private:
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    std::string number(int low, int high) { return std::to_string(between(low, high)); }
    std::string csi(const std::string& body) { return "\x1b[" + body; }

    std::string word()
    {
        std::string out;
        const int length = between(1, 12);
        for (int i = 0; i < length; ++i) out += char(between(0, 9) == 0 ? ' ' : 'a' + between(0, 25));
        return out;
    }

    std::string sgr()
    {
        static const char* codes[] = {"0", "1", "3", "4", "5", "7", "9", "22", "23", "24", "25", "27", "29",
                                      "39", "49", "", "1;4"};
        switch (between(0, 6)) {
        case 0: return csi(std::string(codes[between(0, 16)]) + "m");
        case 1: return csi(number(30, 37) + "m");
        case 2: return csi(number(40, 47) + "m");
        case 3: {
            const std::string fg = number(90, 97);
            return csi(fg + ";" + number(100, 107) + "m");
        }
        case 4: return csi("38;5;" + number(0, 255) + "m");
        case 5: return csi("48;5;" + number(0, 255) + "m");
        default: {
            const std::string red = number(0, 255);
            const std::string green = number(0, 255);
            return csi("38;2;" + red + ";" + green + ";" + number(0, 255) + "m");
        }
        }
    }

    std::mt19937 random_;
    int columns_;
    int rows_;
    bool saved_ = false;
    bool insertMode_ = false;
    bool autoWrap_ = true;
    bool originMode_ = false;
    bool savedOriginMode_ = false;
};

} // namespace tarnwick::vt::testing
