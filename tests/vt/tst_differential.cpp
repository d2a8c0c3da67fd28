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

#include <random>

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

    // Every form of SGR that the parser's whole-sequence road and the pen's short road take, and
    // the neighbours that must not take them, against libvterm: whole, and cut at every byte as
    // reads split them. The cell written after each sequence shows the pen. Forms where libvterm
    // differs by design (underline colour 58, faint, more than 16 parameters, the colon forms with
    // a colour-space id, empty colour values, a colon form cut short, a late private marker) are
    // checked against xterm's behaviour in tst_vt_sgr.
    void sgrForms_data()
    {
        QTest::addColumn<QByteArray>("sgr");
        const char* const forms[] = {
            // plain codes, one and several
            "m", "0m", "1m", "3m", "4m", "5m", "7m", "9m", "21m", "22m", "23m", "24m", "25m", "27m", "29m",
            "31m", "47m", "39m", "49m", "90m", "97m", "100m", "107m", "1;3;4;7;9m", "1;22m", "31;0;42m",
            // 256 colours and RGB, semicolon form
            "38;5;0m", "38;5;196m", "48;5;255m", "38;5;16;48;5;231m", "48;5;21;38;5;9;1m", "38;2;1;2;3m",
            "48;2;255;128;0m", "38;2;10;20;30;48;5;7m", "38;5;9;38;5;10m",
            // colon forms and sub-parameters
            "38:5:196m", "48:5:21m", "38:2:1:2:3m", "48:2:10:20:30m", "38:5:196;1m", "1;48:5:3;4m",
            "4:0m", "4:1m", "4:2m", "3:1m", "1:2:3;4m", "38;5:196m",
            // missing, empty and out-of-range parameters
             ";m", "1;;4m", ";1m", "38;5m", "38;2;1;2m", "38m", "48;m", "38;9;1m",
            "38;5;256m", "38;5;1000m", "38;5;99999999999m", "38;2;300;2;3m", "0000000000001m", "007m",
            "1;1;1;1;1;1;1;1;1;1;1;1;1;1;4m",
            // private markers and intermediates: not SGR, the pen stays
            "?1m", ">4;1m", ">4m", "=1m", "<1m", "1 m", "1$m", "4!m", "?38;5;1m",
        };
        for (const char* form : forms) QTest::newRow(form) << QByteArray(form);
    }

    void sgrForms()
    {
        QFETCH(QByteArray, sgr);
        // From a pen with everything set that the forms may keep or clear, then a cell to show it.
        const std::string input = "\x1b[1;3;4;5;7;9;38;5;100;48;2;5;6;7mA\x1b[" + bytes(sgr) + "B";
        for (std::size_t cut = 0; cut <= input.size(); ++cut) {
            Terminal ours(8, 2);
            VtermReference reference(8, 2);
            for (std::string_view part : {std::string_view(input).substr(0, cut), std::string_view(input).substr(cut)}) {
                ours.feed(part);
                reference.feed(part);
            }
            const std::string difference = reference.compare(ours);
            QVERIFY2(difference.empty(), qPrintable(QString("cut at %1: %2").arg(cut).arg(QString::fromStdString(difference))));
        }
    }

    // Colourful output as programs write it: a random SGR of the forms above before each
    // character, fed in reads of random length.
    void sgrStreams()
    {
        std::mt19937 random(7);
        auto pick = [&](int n) { return int(random() % unsigned(n)); };
        auto colour = [&](const char* base) {
            switch (pick(5)) {
            case 0: return std::string(base) + ";5;" + std::to_string(pick(256));
            case 1: return std::string(base) + ":5:" + std::to_string(pick(256));
            case 2: return std::string(base) + ";2;" + std::to_string(pick(256)) + ";" + std::to_string(pick(256)) + ";" + std::to_string(pick(256));
            case 3: return std::string(base) + ":2:" + std::to_string(pick(256)) + ":" + std::to_string(pick(256)) + ":" + std::to_string(pick(256));
            default: return std::to_string(30 + pick(8) + (base[0] == '4' ? 10 : 0));
            }
        };
        static const char* const plain[] = {"0", "1", "3", "4", "5", "7", "9", "22", "23", "24", "27", "39", "49", "", "91", "102"};
        std::string stream;
        for (int cell = 0; cell < 6000; ++cell) {
            std::string body;
            for (int part = pick(3) + 1; part > 0; --part) {
                if (!body.empty()) body += ';';
                const int kind = pick(4);
                body += kind == 0 ? colour("38") : kind == 1 ? colour("48") : plain[pick(16)];
            }
            stream += "\x1b[" + body + "m" + char('a' + pick(26));
            if (pick(50) == 0) stream += "\r\n";
        }
        Terminal ours(80, 24);
        VtermReference reference(80, 24);
        for (std::size_t offset = 0; offset < stream.size();) {
            const std::size_t length = std::size_t(pick(300)) + 1;
            const std::string_view chunk = std::string_view(stream).substr(offset, length);
            ours.feed(chunk);
            reference.feed(chunk);
            offset += chunk.size();
            const std::string difference = reference.compare(ours);
            QVERIFY2(difference.empty(), qPrintable(QString("at byte %1: %2").arg(offset).arg(QString::fromStdString(difference))));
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
