/*
 * Feeds a StorageProblemList file reports through report() and terminal problems through take(),
 * then checks the listed messages, their serial numbers, and how often the reported and
 * problemsChanged signals fire. The data-driven test replays rows of Report values in order
 * against a fresh list. The other two tests build a list by hand and then watch it from a chosen
 * point. Every test makes its own list, so no state carries over between them.
 */
#include "StorageProblemList.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// One call to report(): the file it concerns, the message, and whether a good save of that file
// ends it.
struct Report
{
    QString file;
    QString message;
    bool clearsWhenSaved = false;
};

} // namespace

// Lets QList<Report> serve as a QTest data column, which QTest::addColumn and QFETCH require.
Q_DECLARE_METATYPE(QList<Report>)

// The list of storage problems on its own: which reports it lists and which it passes over, what
// a good save ends, and the terminal side's problems beside the files'.
class StorageProblemListTest : public QObject
{
    Q_OBJECT

private slots:
    // The rows pin down the duplicate rule. A second failed save of the same file is dropped even
    // when its message differs, so the first message stays. Notes (clearsWhenSaved false) are
    // listed beside a failed save and beside each other, in report order. The same message from
    // two files is listed twice, so a message alone does not make a duplicate.
    void aProblemIsListedOnceUntilItGoes_data()
    {
        QTest::addColumn<QList<Report>>("reports");
        QTest::addColumn<QStringList>("listed");
        using R = QList<Report>;
        QTest::newRow("one") << R{{"a", "A failed", true}} << QStringList{"A failed"};
        QTest::newRow("the same again") << R{{"a", "A failed", true}, {"a", "A failed", true}}
                                        << QStringList{"A failed"};
        QTest::newRow("another failed save of the file: the first stays")
            << R{{"a", "A failed: disk full", true}, {"a", "A failed: read-only", true}}
            << QStringList{"A failed: disk full"};
        QTest::newRow("a note beside a failed save") << R{{"a", "A failed", true}, {"a", "A set aside", false}}
                                                     << QStringList{"A failed", "A set aside"};
        QTest::newRow("a failed save beside a note") << R{{"a", "A set aside", false}, {"a", "A failed", true}}
                                                     << QStringList{"A set aside", "A failed"};
        QTest::newRow("two notes of one file") << R{{"a", "A set aside", false}, {"a", "Ids renewed", false}}
                                               << QStringList{"A set aside", "Ids renewed"};
        QTest::newRow("one message, two files") << R{{"a", "Disk full", true}, {"b", "Disk full", true}}
                                                << QStringList{"Disk full", "Disk full"};
    }

    void aProblemIsListedOnceUntilItGoes()
    {
        QFETCH(QList<Report>, reports);
        QFETCH(QStringList, listed);
        StorageProblemList problems;
        // Both spies exist before the first report, so they count every emission from the start.
        QSignalSpy reported(&problems, &StorageProblemList::reported);
        QSignalSpy changed(&problems, &StorageProblemList::problemsChanged);
        for (const Report& report : reports)
            problems.report(report.file, report.message, report.clearsWhenSaved);
        QCOMPARE(problems.messages(), listed);
        // A dropped report emits neither signal. In "the same again", two reports give one listed
        // message, one reported signal and one problemsChanged signal.
        QCOMPARE(reported.size(), listed.size());
        QCOMPARE(changed.size(), listed.size());
        for (qsizetype i = 0; i < listed.size(); ++i)
            QCOMPARE(reported[i].first().toString(), listed[i]);
    }

    void aGoodSaveEndsOnlyThatFilesFailedSaves()
    {
        StorageProblemList problems;
        problems.report("a", "A failed", true);
        problems.report("a", "A set aside");
        problems.report("b", "B failed", true);
        // The spy is made after setup, so it counts only what the clear() calls emit.
        QSignalSpy changed(&problems, &StorageProblemList::problemsChanged);
        // A file with no problems ends nothing and emits nothing.
        problems.clear("c");
        QCOMPARE(changed.size(), 0);
        // Only a's failed save goes. Its note "A set aside" was reported without clearsWhenSaved,
        // and b's problem belongs to another file, so both stay, and one signal fires for the
        // change.
        problems.clear("a");
        QCOMPARE(changed.size(), 1);
        QCOMPARE(problems.messages(), (QStringList{"A set aside", "B failed"}));
        // With nothing left to end for "a", the count stays at 1.
        problems.clear("a");
        QCOMPARE(changed.size(), 1);

        // Once gone it is listed again, as a new problem.
        const int lastSerial = problems.problems().last().serial;
        // The returned problem takes the serial after the newest one ("B failed"), so a cleared
        // serial is not reused.
        problems.report("a", "A failed", true);
        QCOMPARE(problems.problems().last().serial, lastSerial + 1);
        QCOMPARE(problems.messages(), (QStringList{"A set aside", "B failed", "A failed"}));
    }

    void terminalProblemsAreListedWithTheRest()
    {
        using Problem = TerminalSessionInterface::Problem;
        StorageProblemList problems;
        // A ShellStart problem is not ended by a save; a TabFiles problem is. The second TabFiles
        // report for the same path adds nothing, even with new wording, so two problems remain.
        problems.take({Problem::Kind::ShellStart, "shell", "zsh could not start; /bin/sh runs instead."});
        problems.take({Problem::Kind::TabFiles, "/h/history", "The history folder could not be made."});
        problems.take({Problem::Kind::TabFiles, "/h/history", "The history folder is still missing."});
        QCOMPARE(problems.problems().size(), 2);
        QVERIFY(!problems.problems()[0].clearsWhenSaved);
        QVERIFY(problems.problems()[1].clearsWhenSaved);

        // Solved: the tab-file problem goes, the shell problem stays.
        problems.take({Problem::Kind::TabFiles, "/h/history", QString()});
        problems.take({Problem::Kind::ShellStart, "shell", QString()});
        QCOMPARE(problems.messages(), QStringList{"zsh could not start; /bin/sh runs instead."});
    }
};

QTEST_GUILESS_MAIN(StorageProblemListTest)
#include "StorageProblemListTest.moc"
