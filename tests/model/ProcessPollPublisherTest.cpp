#include "FakeTerminalSessions.h"
#include "ProcessPollPublisher.h"

#include <QSignalSpy>
#include <QtTest>

// The poll on its own: which readings it asks for, what it lets through, and that it never waits
// for good on a reading the terminal side dropped or never answers.
class ProcessPollPublisherTest : public QObject
{
    Q_OBJECT

    FakeTerminalSessions m_terminals;
    QList<QUuid> m_tabs;
    std::unique_ptr<ProcessPollPublisher> m_poll;

    void makePoll(int intervalMs = 800)
    {
        m_poll = std::make_unique<ProcessPollPublisher>(m_terminals, intervalMs, [this] { return m_tabs; });
        // As the state object does: the marks of every reading are taken in.
        connect(m_poll.get(), &ProcessPollPublisher::readingArrived, m_poll.get(), &ProcessPollPublisher::takeMarks);
    }

private slots:
    void init()
    {
        m_terminals = FakeTerminalSessions();
        m_tabs = {QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
        makePoll();
    }
    void cleanup() { m_poll.reset(); }

    void aReadingIsCutToTheTabsThatStillExist()
    {
        const QUuid gone = QUuid::createUuid();
        m_terminals.holdReadings = true;
        m_poll->poll();
        QCOMPARE(m_terminals.polledTabIds, QList<QList<QUuid>>{m_tabs});
        QSignalSpy arrived(m_poll.get(), &ProcessPollPublisher::readingArrived);
        m_tabs.removeFirst();
        m_terminals.heldReadings.takeFirst()({{gone, m_tabs[0]},
                                              {{gone, "make"}, {m_tabs[0], "vim"}},
                                              {{gone, "/srv"}, {m_tabs[1], "/tmp"}}});
        QCOMPARE(arrived.size(), 1);
        const auto reading = arrived.first().first().value<TabProcessState>();
        QCOMPARE(reading.runningTabIds, QSet<QUuid>{m_tabs[0]});
        QCOMPARE(reading.foregroundProcessNames.keys(), QList<QUuid>{m_tabs[0]});
        // Directories are the owner's to compare with what it keeps: all of them go through.
        QCOMPARE(reading.workingDirectories.size(), 2);
        QCOMPARE(m_poll->runningTabIds(), QSet<QUuid>{m_tabs[0]});
        QVERIFY(m_poll->isWorkspaceRunning(Workspace(QUuid::createUuid(), "A", 0, 0, 1, 1, false, false,
                                                     {TabItem(m_tabs[0], "Tab 1", "/tmp")})));
    }

    void marksAreSignalledOnlyWhenTheyChange()
    {
        m_terminals.processState = {{m_tabs[0]}, {{m_tabs[0], "make"}}, {}};
        QSignalSpy running(m_poll.get(), &ProcessPollPublisher::runningTabIdsChanged);
        QSignalSpy names(m_poll.get(), &ProcessPollPublisher::foregroundProcessNamesChanged);
        for (int i = 0; i < 3; ++i)
            m_poll->poll();
        QCOMPARE(running.size(), 1);
        QCOMPARE(names.size(), 1);
        m_terminals.processState.foregroundProcessNames[m_tabs[0]] = "less";
        m_poll->poll();
        QCOMPARE(running.size(), 1);
        QCOMPARE(names.size(), 2);
        QCOMPARE(m_poll->foregroundProcessName(m_tabs[0]), QString("less"));
        QCOMPARE(m_poll->foregroundProcessName(m_tabs[1]), QString("zsh"));
    }

    void aReadingUnderWayIsNotAskedForAgain()
    {
        m_terminals.holdReadings = true;
        for (int i = 0; i < 3; ++i)
            m_poll->poll();
        QCOMPARE(m_terminals.polledTabIds.size(), 1);
        m_terminals.heldReadings.takeFirst()({{m_tabs[0]}, {{m_tabs[0], "make"}}, {}});
        QCOMPARE(m_poll->foregroundProcessName(m_tabs[0]), QString("make"));
        m_poll->poll();
        QCOMPARE(m_terminals.polledTabIds.size(), 2);
    }

    // The terminal side may drop a reading's callback (its worker stopped or went); the next poll
    // asks again instead of waiting for good.
    void aDroppedReadingIsFollowedByAFreshOne()
    {
        m_terminals.holdReadings = true;
        m_poll->poll();
        m_terminals.heldReadings.clear(); // dropped unanswered
        m_poll->poll();
        QCOMPARE(m_terminals.polledTabIds.size(), 2);
        m_terminals.heldReadings.takeFirst()({{m_tabs[1]}, {{m_tabs[1], "vim"}}, {}});
        QCOMPARE(m_poll->runningTabIds(), QSet<QUuid>{m_tabs[1]});
    }

    // A reading that never comes back is given up after a few periods; should it arrive late,
    // the fresh one's answer is the one that counts.
    void anOverdueReadingIsGivenUp()
    {
        makePoll(2);
        m_terminals.holdReadings = true;
        m_poll->poll();
        m_poll->poll();
        QCOMPARE(m_terminals.polledTabIds.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT((m_poll->poll(), m_terminals.polledTabIds.size() == 2), 2000);
        auto stuck = m_terminals.heldReadings.takeFirst();
        m_terminals.heldReadings.takeFirst()({{m_tabs[0]}, {{m_tabs[0], "fresh"}}, {}});
        stuck({{}, {{m_tabs[0], "stale"}}, {}});
        QCOMPARE(m_poll->foregroundProcessName(m_tabs[0]), QString("fresh"));
    }

    void aReadingAfterThePollWentReachesNoOne()
    {
        m_terminals.holdReadings = true;
        m_poll->poll();
        m_poll.reset();
        m_terminals.heldReadings.takeFirst()({{m_tabs[0]}, {}, {}});
    }

    void theTimerPollsUntilThePollGoes()
    {
        makePoll(5);
        QVERIFY(!m_poll->isStarted());
        m_poll->start();
        QVERIFY(m_poll->isStarted());
        QTRY_VERIFY(m_terminals.polledTabIds.size() >= 2);
        // A poll may be queued at this moment; it must not reach the gone object.
        m_poll.reset();
        const qsizetype polls = m_terminals.polledTabIds.size();
        QCoreApplication::processEvents();
        QCOMPARE(m_terminals.polledTabIds.size(), polls);
    }
};

QTEST_GUILESS_MAIN(ProcessPollPublisherTest)
#include "ProcessPollPublisherTest.moc"
