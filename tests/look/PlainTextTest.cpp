#include "PlainText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QtTest>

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

    void singleLineShowsControlCharactersAsSymbols()
    {
        QCOMPARE(PlainText::singleLine(QStringLiteral("two\nlines\t\u2028end")),
                 QStringLiteral("two\u240Alines\u2409\u2424end"));
        QCOMPARE(PlainText::singleLine(QStringLiteral("plain [name]")), QStringLiteral("plain [name]"));
    }
};

QTEST_MAIN(PlainTextTest)
#include "PlainTextTest.moc"
