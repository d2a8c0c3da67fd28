// Differential tests against libvterm: recorded output of real programs and generated streams,
// compared cell by cell (text, attributes, colours) and cursor after each chunk. Where xterm and
// libvterm 0.1.4 differ we follow xterm; the differences are noted where they are handled
// (VtermReference::compare, SequenceGrammar and below).
#include "SequenceGrammar.h"
#include "VtTestSupport.h"
#include "VtermReference.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace tarnwick::vt;
using namespace tarnwick::vt::testing;

class DifferentialTest : public QObject {
    Q_OBJECT

private slots:
    void generated_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        for (unsigned seed = 1; seed <= 40; ++seed) {
            const int columns = seed % 2 ? 80 : 17;
            const int rows = seed % 3 ? 24 : 5;
            QTest::newRow(qPrintable(QString("seed %1 %2x%3").arg(seed).arg(columns).arg(rows))) << seed << columns << rows;
        }
    }

    void generated()
    {
        QFETCH(unsigned, seed);
        QFETCH(int, columns);
        QFETCH(int, rows);
        SequenceGrammar grammar(seed, columns, rows);
        Terminal ours(columns, rows);
        VtermReference reference(columns, rows);
        for (int index = 0; index < 1500; ++index) {
            std::string token = grammar.token();
            // libvterm wraps before a combining mark at a pending wrap; xterm joins it to the
            // character in the last column. That one case is left out.
            if (token.size() > 1 && token[0] == 'e' && (ours.cursor().pendingWrap || ours.cursor().x >= columns - 1))
                token = "e";
            // Which controls end a pending wrap (ICH, DCH, ECH, tabs...) and what writing or
            // editing does inside a wide character differ between xterm and libvterm; the case
            // tables check ours. Here a CR first leaves both states.
            const Cursor cursor = ours.cursor();
            const bool onWideHalf = ours.line(cursor.y).cell(cursor.x).has(CellFlag::WideSpacer);
            const bool control = static_cast<unsigned char>(token[0]) < 0x20;
            if ((cursor.pendingWrap && control) || onWideHalf) token = "\r" + token;
            ours.feed(token);
            reference.feed(token);
            // After a wide character that ends in the last column libvterm keeps the cursor on its
            // first half; a narrow character, which wraps in both, ends that state.
            if (token[0] == '\xe4' && ours.cursor().pendingWrap) {
                ours.feed("x");
                reference.feed("x");
            }
            const std::string difference = reference.compare(ours);
            if (!difference.empty()) {
                QByteArray escaped;
                for (char c : token) escaped += (c >= 0x20 && c < 0x7f) ? QByteArray(1, c) : "\\x" + QByteArray::number(uchar(c), 16);
                QFAIL(qPrintable(QString("item %1: %2\nitem: %3").arg(index).arg(QString::fromStdString(difference), QString::fromLatin1(escaped))));
            }
        }
    }

    // Captured pty output of real programs (folder per case: input.bin, size "COLSxROWS",
    // expected.txt with the final screen), replayed in chunks as a pty would deliver them.
    void recorded_data()
    {
        QTest::addColumn<QString>("folder");
        const QDir fixtures(QStringLiteral(VT_FIXTURES));
        const QStringList cases = fixtures.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        QVERIFY(!cases.isEmpty());
        for (const QString& name : cases) QTest::newRow(qPrintable(name)) << fixtures.filePath(name);
    }

    void recorded()
    {
        QFETCH(QString, folder);
        QFile input(folder + "/input.bin");
        QFile size(folder + "/size");
        QVERIFY(input.open(QIODevice::ReadOnly) && size.open(QIODevice::ReadOnly));
        const QList<QByteArray> dims = size.readAll().trimmed().split('x');
        const int columns = dims.value(0).toInt();
        const int rows = dims.value(1).toInt();
        QVERIFY(columns > 0 && rows > 0);
        const QByteArray data = input.readAll();

        Terminal ours(columns, rows);
        VtermReference reference(columns, rows);
        // Chunks end at character boundaries: libvterm 0.1.4 garbles a UTF-8 character split
        // between two writes (our own handling of splits is checked byte by byte elsewhere).
        constexpr int Chunk = 512;
        for (int offset = 0; offset < data.size();) {
            int end = std::min<int>(offset + Chunk, int(data.size()));
            while (end < data.size() && (uchar(data[end]) & 0xc0) == 0x80) ++end;
            const std::string bytes = data.mid(offset, end - offset).toStdString();
            offset = end;
            ours.feed(bytes);
            reference.feed(bytes);
            const std::string difference = reference.compare(ours);
            QVERIFY2(difference.empty(), qPrintable(QString("at byte %1: %2").arg(end).arg(QString::fromStdString(difference))));
        }
        QFile expected(folder + "/expected.txt");
        if (expected.open(QIODevice::ReadOnly))
            QCOMPARE(screenRows(ours).join('\n'), QString::fromUtf8(expected.readAll()).chopped(1));
    }
};

QTEST_GUILESS_MAIN(DifferentialTest)
#include "tst_differential.moc"
