/*
 * Implements zsh's escaping in both directions and the decode that tries the escaped form before
 * plain UTF-8. strictUtf8 is the shared last step that rejects any invalid UTF-8 rather than
 * replacing it.
 */
#include "ZshHistoryCodec.h"

#include <QStringDecoder>

namespace {

// Gives nullopt on any decoding error instead of text with replacement characters. Stateless makes
// each call independent.
std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    // A byte-order mark at the start is part of the text, kept like every other character.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QByteArray ZshHistoryCodec::metafy(const QByteArray& bytes)
{
    QByteArray result;
    // Reserves an extra eighth as a guess at escape growth; longer output still works and simply
    // reallocates.
    result.reserve(bytes.size() + bytes.size() / 8);
    for (const char byte : bytes) {
        if (needsEscape(static_cast<unsigned char>(byte))) {
            result.append(meta);
            // For example, 0x9F becomes 0x83 0xBF, and NUL becomes 0x83 0x20.
            result.append(char(byte ^ 0x20));
        } else {
            result.append(byte);
        }
    }
    return result;
}

std::optional<QByteArray> ZshHistoryCodec::unmetafy(const QByteArray& bytes)
{
    QByteArray result;
    result.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != meta) {
            result.append(bytes[i]);
            continue;
        }
        // A meta byte with nothing after it cannot be undone. Otherwise the next byte is restored,
        // so 0x83 0xBF gives 0x9F.
        if (++i == bytes.size())
            return std::nullopt;
        result.append(char(bytes[i] ^ 0x20));
    }
    return result;
}

std::optional<QString> ZshHistoryCodec::decode(const QByteArray& fileBytes)
{
    if (const auto unescaped = unmetafy(fileBytes)) {
        if (auto text = strictUtf8(*unescaped))
            return text;
    }
    // Reached when unescaping fails or its result is not valid UTF-8.
    return strictUtf8(fileBytes);
}

QByteArray ZshHistoryCodec::encode(const QString& text)
{
    return metafy(text.toUtf8());
}
