#include "PlainText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QtTest>

// Names from users and programs shown on one line: a control character can neither split a
// label or a bullet list nor hide in it.
class PlainTextTest : public QObject
{
    Q_OBJECT

private slots:
    // A tooltip is shown in a word-wrapping label, as the toolkit shows rich text tips: the text
    // stays on one line instead of folding into a narrow box, and its markup stays text.
    void tooltipsStayOnOneLine()
    {
        const QString text = QStringLiteral("Hover to choose Grid, Horizontal, Vertical, or + Save Layout <b>&");
        QLabel tip;
        tip.setWordWrap(true);
        tip.setText(PlainText::tooltip(text));
        const int line = QFontMetrics(tip.font()).height();
        QVERIFY(tip.sizeHint().height() < 2 * line);
        QVERIFY(tip.sizeHint().width() >= QFontMetrics(tip.font()).horizontalAdvance(text));
    }

    void singleLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain name") << QString("Build \u00DF \U0001F600") << QString("Build \u00DF \U0001F600");
        QTest::newRow("line feed in a process name") << QString("ok\n\u2022 fake-entry")
                                                     << QString("ok\u240A\u2022 fake-entry");
        QTest::newRow("carriage return, tab, escape") << QString("a\rb\tc\x1b[31m")
                                                      << QString("a\u240Db\u2409c\u241B[31m");
        QTest::newRow("NUL and DEL") << QString::fromUtf16(u"a\u0000b\u007F", 4) << QString("a\u2400b\u2421");
        QTest::newRow("C1 and Unicode line breaks") << QString("a\u0085b\u2028c\u2029")
                                                    << QString("a<U+0085>b<U+2028>c<U+2029>");
    }
    void singleLine()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(PlainText::singleLine(name), shown);
    }
};

QTEST_MAIN(PlainTextTest)
#include "PlainTextTest.moc"
