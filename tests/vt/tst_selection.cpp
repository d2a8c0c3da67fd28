// Selection over screen and scrollback: drag, word and line, and the copied text.
#include "Selection.h"
#include "VtTestSupport.h"

#include <QTest>

using namespace tarnwick::vt;
using namespace tarnwick::vt::testing;

Q_DECLARE_METATYPE(tarnwick::vt::SelectionMode)

class SelectionTest : public QObject {
    Q_OBJECT

private slots:
    void select_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("anchorLine");
        QTest::addColumn<int>("anchorColumn");
        QTest::addColumn<int>("extentLine");
        QTest::addColumn<int>("extentColumn");
        QTest::addColumn<SelectionMode>("mode");
        QTest::addColumn<QString>("text");

        const QByteArray words = "echo /tmp/my-file.txt (x)\r\nnext line";
        QTest::newRow("drag") << 30 << words << 0 << 0 << 0 << 3 << SelectionMode::Character << "echo";
        QTest::newRow("drag backwards") << 30 << words << 0 << 3 << 0 << 0 << SelectionMode::Character << "echo";
        QTest::newRow("drag over lines drops trailing blanks") << 30 << words << 0 << 22 << 1 << 3 << SelectionMode::Character << "(x)\nnext";
        QTest::newRow("word is a path") << 30 << words << 0 << 9 << 0 << 9 << SelectionMode::Word << "/tmp/my-file.txt";
        QTest::newRow("word on punctuation") << 30 << words << 0 << 22 << 0 << 22 << SelectionMode::Word << "(";
        QTest::newRow("word on blank") << 30 << words << 0 << 4 << 0 << 4 << SelectionMode::Word << "";
        QTest::newRow("line") << 30 << words << 1 << 2 << 1 << 2 << SelectionMode::Line << "next line";
        const QByteArray wrapped = "0123456789 abcdefgh\r\nshort";
        QTest::newRow("line across soft wrap") << 10 << wrapped << 1 << 0 << 1 << 0 << SelectionMode::Line << "0123456789 abcdefgh";
        QTest::newRow("word across soft wrap") << 10 << QByteArray("aaaaaaaabbbbbb") << 0 << 2 << 0 << 2 << SelectionMode::Word << "aaaaaaaabbbbbb";
        QTest::newRow("wrapped drag keeps space at row end") << 10 << QByteArray("abcdefghi jkl") << 0 << 0 << 1 << 3
                                                             << SelectionMode::Character << "abcdefghi jkl";
        QTest::newRow("wide character whole") << 10 << QByteArray("a\xe4\xb8\xad" "b") << 0 << 0 << 0 << 1 << SelectionMode::Character
                                              << "a\xe4\xb8\xad";
        QTest::newRow("out of range clamps") << 10 << QByteArray("hello") << -99 << -5 << 99 << 99 << SelectionMode::Character << "hello\n\n";
    }

    void select()
    {
        QFETCH(int, columns);
        QFETCH(QByteArray, input);
        QFETCH(int, anchorLine);
        QFETCH(int, anchorColumn);
        QFETCH(int, extentLine);
        QFETCH(int, extentColumn);
        QFETCH(SelectionMode, mode);
        QFETCH(QString, text);
        Terminal terminal(columns, 3);
        terminal.feed(bytes(input));
        const SelectionRange range =
            Selection::range(terminal, {anchorLine, anchorColumn}, {extentLine, extentColumn}, mode);
        QCOMPARE(QString::fromStdString(Selection::text(terminal, range)), text);
    }

    void scrollbackLines()
    {
        Terminal terminal(10, 2);
        terminal.feed("old one\r\nold two\r\nnew\r\n");
        QCOMPARE(terminal.scrollbackLines(), 2);
        const SelectionRange range = Selection::range(terminal, {-2, 4}, {-1, 2}, SelectionMode::Character);
        QCOMPARE(Selection::text(terminal, range), std::string("one\nold"));
        QVERIFY(range.contains({-1, 0}));
        QVERIFY(!range.contains({0, 0}));
    }
};

QTEST_GUILESS_MAIN(SelectionTest)
#include "tst_selection.moc"
