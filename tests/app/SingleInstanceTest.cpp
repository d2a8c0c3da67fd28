#include "SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Run as `SingleInstanceTest --hold <storage folder>`, the test program is another copy: it
// takes the lock, prints "held", then "raised" for every raise request it answers.
int holdLock(const QString& storageDirectory)
{
    SingleInstance copy(storageDirectory);
    if (copy.claim() != SingleInstance::Claim::Claimed)
        return 1;
    QTextStream out(stdout);
    QObject::connect(&copy, &SingleInstance::raiseRequested, [&out] { out << "raised\n" << Qt::flush; });
    out << "held\n" << Qt::flush;
    return QCoreApplication::exec();
}

} // namespace

// One running copy per storage folder, whatever a crash, a power cut or the storage folder's
// state left behind; a copy that holds the lock but does not answer is named, not obeyed.
class SingleInstanceTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_runtimeFolder;
    QTemporaryDir m_home;
    QString m_storage;

    QString runtime() const { return m_runtimeFolder->path(); }

    // Another process holding the lock for `storage`, as a running copy does.
    std::unique_ptr<QProcess> startOtherCopy(const QString& storage)
    {
        auto copy = std::make_unique<QProcess>();
        copy->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), storage});
        if (!copy->waitForStarted() || !QTest::qWaitFor([&] { return copy->canReadLine() || copy->state() != QProcess::Running; }, 10000))
            return nullptr;
        return copy->readLine() == "held\n" ? std::move(copy) : nullptr;
    }

    static void endCopy(QProcess& copy)
    {
        ::kill(pid_t(copy.processId()), SIGCONT);
        copy.kill();
        copy.waitForFinished();
    }

private slots:
    void init()
    {
        m_runtimeFolder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_runtimeFolder->isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime()));
        m_storage = m_home.path() + QStringLiteral("/Tarnwick");
    }

    void copiesWithOtherFoldersKeepTheirOwnSockets()
    {
        QTemporaryDir first;
        QTemporaryDir second;
        QVERIFY(SingleInstance::socketNameFor(first.path()) != SingleInstance::socketNameFor(second.path()));
        QCOMPARE(SingleInstance::socketNameFor(first.path() + "/."), SingleInstance::socketNameFor(first.path()));
        QVERIFY(SingleInstance::lockPathFor(first.path()) != SingleInstance::lockPathFor(second.path()));

        const auto running = startOtherCopy(first.path());
        QVERIFY(running != nullptr);
        SingleInstance other(second.path());
        QCOMPARE(other.claim(), SingleInstance::Claim::Claimed);
        QSignalSpy otherRaised(&other, &SingleInstance::raiseRequested);
        // A further launch with the first folder reaches the first copy, not the other one.
        SingleInstance again(first.path());
        QCOMPARE(again.claim(), SingleInstance::Claim::RaisedRunningCopy);
        QTRY_VERIFY(running->canReadLine());
        QCOMPARE(running->readLine(), QByteArray("raised\n"));
        QCOMPARE(otherRaised.size(), 0);
        endCopy(*running);
    }

    // Whatever sits where the lock belongs, a start goes on and then holds the lock itself.
    void lockObstaclesDoNotStopAStart_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("empty file (a power cut)") << "empty";
        QTest::newRow("junk") << "junk";
        QTest::newRow("pid of a dead process") << "dead";
        QTest::newRow("folder") << "folder";
        QTest::newRow("link") << "link";
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("unreadable file") << "unreadable";
    }
    void lockObstaclesDoNotStopAStart()
    {
        QFETCH(QString, obstacle);
        const QString lock = SingleInstance::lockPathFor(m_storage);
        QVERIFY(lock.startsWith(runtime() + "/"));
        const auto writeLock = [&](const QByteArray& bytes) {
            QFile file(lock);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        if (obstacle == "empty")
            QVERIFY(writeLock({}));
        else if (obstacle == "junk")
            QVERIFY(writeLock(QByteArray("\x00\xff garbage", 10)));
        else if (obstacle == "dead")
            QVERIFY(writeLock(QByteArray::number(deadPid()) + "\nhost\ntarnwick\n"));
        else if (obstacle == "folder") {
            QVERIFY(QDir().mkpath(lock));
            QFile kept(lock + "/kept");
            QVERIFY(kept.open(QIODevice::WriteOnly));
        } else if (obstacle == "link")
            QVERIFY(QFile::link(m_home.path() + "/elsewhere", lock));
        else if (obstacle == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
        else if (obstacle == "unreadable")
            QVERIFY(writeLock("1\n") && QFile::setPermissions(lock, QFileDevice::Permissions()));

        // Entries of the wrong kind are kept under another name, and the user is told where.
        if (obstacle == "folder" || obstacle == "link" || obstacle == "fifo")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(" was not a usable lock file; it was moved aside as "));
        SingleInstance copy(m_storage);
        QCOMPARE(copy.claim(), SingleInstance::Claim::Claimed);
        QVERIFY(copy.problem().isEmpty());
        QFile held(copy.lockPath());
        QVERIFY(held.open(QIODevice::ReadOnly));
        QCOMPARE(held.readAll(), QByteArray::number(::getpid()) + "\n");
        if (obstacle == "folder") { // moved aside with what it held, never deleted
            const QStringList aside = QDir(runtime()).entryList({QFileInfo(lock).fileName() + ".aside-*"}, QDir::Dirs);
            QCOMPARE(aside.size(), 1);
            QVERIFY(QFile::exists(runtime() + "/" + aside.first() + "/kept"));
        }

        // The lock is really held: a second copy on the same folder does not start.
        SingleInstance second(m_storage);
        second.setAnswerTimeout(100ms);
        QCOMPARE(second.claim(), SingleInstance::Claim::RunningCopyNotAnswering);
    }

    // A copy that holds the lock but cannot answer (stopped, hung) is reported with its process
    // id, and answers again once it runs.
    void aStoppedCopyIsNamedNotObeyed()
    {
        const auto running = startOtherCopy(m_storage);
        QVERIFY(running != nullptr);
        const pid_t runningPid = pid_t(running->processId());
        QCOMPARE(::kill(runningPid, SIGSTOP), 0);

        SingleInstance blocked(m_storage);
        blocked.setAnswerTimeout(300ms);
        QCOMPARE(blocked.claim(), SingleInstance::Claim::RunningCopyNotAnswering);
        QCOMPARE(blocked.runningCopyPid(), runningPid);
        QVERIFY2(blocked.problem().contains(QStringLiteral("process %1").arg(runningPid)), qPrintable(blocked.problem()));
        QVERIFY(blocked.problem().contains(m_storage));

        QCOMPARE(::kill(runningPid, SIGCONT), 0);
        SingleInstance again(m_storage);
        QCOMPARE(again.claim(), SingleInstance::Claim::RaisedRunningCopy);
        endCopy(*running);

        // Once it is gone, whatever its lock file holds, the next start takes over.
        SingleInstance next(m_storage);
        QCOMPARE(next.claim(), SingleInstance::Claim::Claimed);
    }

    // Same thread, same lock: a copy whose event loop is busy cannot answer either.
    void aHungCopyInThisProcessIsNotAnswering()
    {
        SingleInstance running(m_storage);
        QCOMPARE(running.claim(), SingleInstance::Claim::Claimed);
        SingleInstance second(m_storage);
        second.setAnswerTimeout(200ms);
        QCOMPARE(second.claim(), SingleInstance::Claim::RunningCopyNotAnswering);
        QCOMPARE(second.runningCopyPid(), ::getpid());
    }

    // A storage folder that cannot be made or written (here: a file sits where its parent
    // belongs, which stops root too) still gets exactly one copy.
    void aStorageFolderThatCannotBeWrittenStillGetsOneCopy()
    {
        QFile blocker(m_home.path() + "/file");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        const QString storage = blocker.fileName() + "/Tarnwick";

        const auto running = startOtherCopy(storage);
        QVERIFY(running != nullptr);
        SingleInstance second(storage);
        QCOMPARE(second.claim(), SingleInstance::Claim::RaisedRunningCopy);
        QVERIFY(second.lockPath().startsWith(runtime() + "/"));
        endCopy(*running);
    }

    // Without a runtime folder (or with one others can write to) the lock and the socket go to a
    // private folder of the user's own in the temporary folder.
    void withoutAPrivateRuntimeFolderAPrivateTemporaryOneIsUsed_data()
    {
        QTest::addColumn<bool>("unset");
        QTest::newRow("unset") << true;
        QTest::newRow("writable by others") << false;
    }
    void withoutAPrivateRuntimeFolderAPrivateTemporaryOneIsUsed()
    {
        QFETCH(bool, unset);
        QTemporaryDir temporary;
        const QByteArray previousTemporary = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporary.path()));
        if (unset)
            qunsetenv("XDG_RUNTIME_DIR");
        else
            QVERIFY(QFile::setPermissions(runtime(), QFileDevice::Permissions(0x7777)));

        const QString folder = temporary.path() + QStringLiteral("/tarnwick-%1").arg(::geteuid());
        const QString lock = SingleInstance::lockPathFor(m_storage);
        const QString socket = SingleInstance::socketNameFor(m_storage);
        QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("TMPDIR", previousTemporary);
        QVERIFY2(lock.startsWith(folder + "/"), qPrintable(lock));
        QVERIFY(socket.startsWith(folder + "/"));
        struct stat info {};
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0700u);
    }

private:
    static pid_t deadPid()
    {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--hold")
        return holdLock(QString::fromLocal8Bit(argv[2]));
    SingleInstanceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SingleInstanceTest.moc"
