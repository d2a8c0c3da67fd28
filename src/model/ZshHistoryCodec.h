#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// zsh keeps a history file in its internal "metafied" form: a NUL and every byte from 0x83 to
// 0xA2 are written as 0x83 followed by the byte xor 0x20, so the file of a command with ß, à,
// Cyrillic or emoji is not UTF-8 text. These functions turn such a file into the text the user
// typed and back into bytes zsh reads as the same commands.
class ZshHistoryCodec
{
public:
    static constexpr char meta = char(0x83);

    // True for the bytes zsh escapes.
    static constexpr bool needsEscape(unsigned char byte) { return byte == 0 || (byte >= 0x83 && byte <= 0xA2); }

    static QByteArray metafy(const QByteArray& bytes);
    // None when the bytes end in a lone escape byte: they were not written by zsh.
    static std::optional<QByteArray> unmetafy(const QByteArray& bytes);

    // The commands of a history file as text. zsh's escaped form is tried first; a file written
    // plainly (by another program, or by an older version of this one) is taken as UTF-8 as is.
    // A valid UTF-8 text never survives unescaping while it holds a 0x83 byte, so the two forms
    // cannot be mistaken for each other. None when the file is neither.
    static std::optional<QString> decode(const QByteArray& fileBytes);
    // The bytes of a history file that zsh reads as the given text.
    static QByteArray encode(const QString& text);
};
