#include "TerminalResizePacer.h"

#include <QtTest>

#include <memory>
#include <thread>

class TerminalResizePacerTest : public QObject
{
    Q_OBJECT

    static void runTurn() { QCoreApplication::processEvents(); }

private slots:
    // Each window's resize runs once, in the order asked, with its latest size; a window gone
    // before its turn is passed over.
    void runsInOrderOnceEachAndPassesOverGoneWindows()
    {
        TerminalResizePacer pacer;
        QObject first, second;
        auto gone = std::make_unique<QObject>();
        QStringList ran;
        pacer.request(&first, [&] { ran << "first, old size"; });
        pacer.request(&second, [&] { ran << "second"; });
        pacer.request(gone.get(), [&] { ran << "gone"; });
        pacer.request(&first, [&] { ran << "first, new size"; });
        gone.reset();
        QTRY_VERIFY(!pacer.isPending(&first) && !pacer.isPending(&second));
        QCOMPARE(ran, QStringList({"first, new size", "second"}));
    }

    // Resizes slower than the budget of a turn run one per turn, so frames come between them.
    void spreadsSlowResizesOverTurns()
    {
        TerminalResizePacer pacer;
        QList<std::shared_ptr<QObject>> windows;
        int ran = 0;
        for (int i = 0; i < 3; ++i) {
            windows << std::make_shared<QObject>();
            pacer.request(windows.last().get(), [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(TerminalResizePacer::budgetMs + 1));
                ++ran;
            });
        }
        QCOMPARE(ran, 0);  // nothing runs within the request itself
        for (int turn = 1; turn <= 3; ++turn) {
            runTurn();
            QCOMPARE(ran, turn);
        }
        QVERIFY(!pacer.isPending(windows.last().get()));
    }
};

QTEST_MAIN(TerminalResizePacerTest)
#include "TerminalResizePacerTest.moc"
