/*
 * Checks the codec between zsh history bytes and text: decode turns a file's bytes into text or
 * into no value, encode writes text in zsh's escaped form, and metafy and unmetafy escape and
 * unescape raw bytes. Each decodeAndEncode row gives a file, whether it decodes, the text expected
 * and the bytes encode must write. Decoding those written bytes must then give the same text
 * again.
 */
#include "ZshHistoryCodec.h"

#include <QtTest>

// History files as zsh writes them (the escaped rows were written by zsh 5.9 itself) and as other
// programs write them: what a backup carries, and what is written back for zsh to read.
class ZshHistoryCodecTest : public QObject
{
    Q_OBJECT

private slots:
    void decodeAndEncode_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("zshForm");

        // The escaped bytes as zsh writes them, used both as the file and as the expected encoder
        // output, so decode must give typed and encode must give these bytes back.
        const QByteArray zshLine = QByteArray::fromHex(
            "6563686f20c383bf20d0bfd180d0b8d0b2d0b5d18220f083bf83b88020e283a683b220c3838020c383a40a");
        const QString typed = QStringLiteral("echo \u00DF \u043F\u0440\u0438\u0432\u0435\u0442 \U0001F600 \u2192 \u00E0 \u00C4\n");
        // Plain ASCII is the same in all three forms.
        QTest::newRow("ASCII only") << QByteArray(": 1700000000:0;ls -la\n") << true
                                    << QString(": 1700000000:0;ls -la\n") << QByteArray(": 1700000000:0;ls -la\n");
        QTest::newRow("zsh's escaped form") << zshLine << true << typed << zshLine;
        // The escape byte followed by a space stands for a NUL; the explicit length 9 keeps that
        // NUL in the expected text, which a C-string conversion would cut off.
        QTest::newRow("NUL escaped") << QByteArray("echo a\x83 b\n", 10) << true << QString::fromUtf8("echo a\0b\n", 9)
                                     << QByteArray("echo a\x83 b\n", 10);
        // "у" is D1 83: plain UTF-8 holding the escape byte, as an older backup restored it.
        QTest::newRow("plain UTF-8 with the escape byte") << QByteArray("echo \xd1\x83\n") << true
                                                          << QStringLiteral("echo \u0443\n")
                                                          << QByteArray("echo \xd1\x83\xa3\n");
        // A leading byte-order mark is kept as U+FEFF in the text and written back unchanged.
        QTest::newRow("byte-order mark kept") << QByteArray("\xef\xbb\xbfls\n") << true
                                              << QStringLiteral("\uFEFFls\n") << QByteArray("\xef\xbb\xbfls\n");
        // Backslash-newline continuations stay in the text as they are, and escaped bytes after
        // them still decode to the same character as in the typed row.
        QTest::newRow("multi-line command") << QByteArray("for f in *\\\ndo echo \xc3\x83\xbf\\\ndone\n") << true
                                            << QStringLiteral("for f in *\\\ndo echo \u00DF\\\ndone\n")
                                            << QByteArray("for f in *\\\ndo echo \xc3\x83\xbf\\\ndone\n");
        // Bytes that are not valid text, whether escaped or raw, make decode return no value, as
        // does an escape byte with nothing after it.
        QTest::newRow("Latin-1 bytes") << QByteArray("echo caf\xe9\n") << false << QString() << QByteArray();
        QTest::newRow("lone escape byte at the end") << QByteArray("echo \x83") << false << QString() << QByteArray();
    }
    void decodeAndEncode()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, readable);
        QFETCH(QString, text);
        QFETCH(QByteArray, zshForm);
        const auto decoded = ZshHistoryCodec::decode(file);
        QCOMPARE(decoded.has_value(), readable);
        if (!readable)
            return;
        QCOMPARE(*decoded, text);
        QCOMPARE(ZshHistoryCodec::encode(text), zshForm);
        // Re-reading the written form gives the same text, so what encode writes reads back
        // unchanged.
        QCOMPARE(ZshHistoryCodec::decode(zshForm), std::optional<QString>(text));
    }

    void everyByteSurvivesEscaping()
    {
        QByteArray all;
        for (int byte = 0; byte < 256; ++byte)
            all.append(char(byte));
        const QByteArray escaped = ZshHistoryCodec::metafy(all);
        // Every byte comes out once and 33 of them also gain an escape byte, the 32 values 0x83
        // through 0xA2 and one more, so 256 bytes grow to 289.
        QCOMPARE(escaped.size(), all.size() + 1 + (0xA2 - 0x83 + 1));
        // Unescaping gives all 256 bytes back in their order.
        QCOMPARE(ZshHistoryCodec::unmetafy(escaped), std::optional<QByteArray>(all));
    }
};

QTEST_GUILESS_MAIN(ZshHistoryCodecTest)
#include "ZshHistoryCodecTest.moc"
