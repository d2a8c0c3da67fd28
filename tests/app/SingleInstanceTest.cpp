#include "SingleInstance.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// One running copy per storage folder: copies with different folders each keep their own socket.
class SingleInstanceTest : public QObject
{
    Q_OBJECT

    QByteArray m_runtime;

private slots:
    // Without a runtime folder every socket shares Qt's default folder; the name alone keeps
    // them apart.
    void init()
    {
        m_runtime = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR");
    }
    void cleanup()
    {
        if (!m_runtime.isEmpty())
            qputenv("XDG_RUNTIME_DIR", m_runtime);
    }

    void copiesWithOtherFoldersKeepTheirOwnSockets()
    {
        QTemporaryDir first;
        QTemporaryDir second;
        QVERIFY(SingleInstance::socketNameFor(first.path()) != SingleInstance::socketNameFor(second.path()));
        QCOMPARE(SingleInstance::socketNameFor(first.path() + "/."), SingleInstance::socketNameFor(first.path()));

        SingleInstance running(first.path());
        QVERIFY(running.claim());
        SingleInstance other(second.path());
        QVERIFY(other.claim());
        QSignalSpy raised(&running, &SingleInstance::raiseRequested);
        QSignalSpy otherRaised(&other, &SingleInstance::raiseRequested);
        // A further launch with the first folder reaches the first copy, not the other one.
        SingleInstance again(first.path());
        QVERIFY(!again.claim());
        QVERIFY(raised.wait(3000));
        QCOMPARE(otherRaised.size(), 0);
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
