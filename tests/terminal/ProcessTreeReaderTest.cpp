#include "ProcessInspector.h"
#include "ProcessTable.h"
#include "ProcessTreeReader.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <future>
#include <thread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A stand-in /proc folder as the kernel lays it out: per process a stat line and a task folder
// with a folder per thread, each holding the list of the children that thread forked.
class FakeProcTree {
public:
    bool isValid() const { return m_root.isValid(); }
    QString root() const { return m_root.path(); }

    // Each line is "pid ppid pgrp session name", then "+tid" for each further thread and
    // "@tid" for the thread of the parent that forked it (else the parent's main thread). A
    // later line for the same pid replaces the earlier one; "-pid" removes the process.
    bool write(const QByteArrayList &lines, bool withChildLists = true)
    {
        QMap<int, Process> processes;
        for (const QByteArray &line : lines) {
            if (line.startsWith('-')) {
                processes.remove(line.mid(1).toInt());
                continue;
            }
            const QList<QByteArray> fields = line.split(' ');
            Process process {fields[0].toInt(), fields[1].toInt(), fields[2].toInt(), fields[3].toInt(), fields[4]};
            for (const QByteArray &extra : fields.mid(5)) {
                if (extra.startsWith('+'))
                    process.threads.append(extra.mid(1).toInt());
                else if (extra.startsWith('@'))
                    process.forkedBy = extra.mid(1).toInt();
            }
            processes.insert(process.pid, process);
        }
        for (const Process &process : processes) {
            if (!writeProcess(process, processes, withChildLists))
                return false;
        }
        return true;
    }

private:
    struct Process {
        int pid;
        int parentPid;
        int group;
        int session;
        QByteArray name;
        QList<int> threads = {}; // besides the main one
        int forkedBy = 0;        // 0: the parent's main thread
    };

    bool writeProcess(const Process &process, const QMap<int, Process> &all, bool withChildLists)
    {
        const QString folder = root() + QLatin1Char('/') + QString::number(process.pid);
        QFile stat(folder + QStringLiteral("/stat"));
        if (!QDir().mkpath(folder) || !stat.open(QIODevice::WriteOnly))
            return false;
        stat.write(QByteArray::number(process.pid) + " (" + process.name + ") S " + QByteArray::number(process.parentPid)
                   + ' ' + QByteArray::number(process.group) + ' ' + QByteArray::number(process.session)
                   + " 34816 -1 4194560 0 0 0 0 0 0 0 0 20 0 " + QByteArray::number(process.threads.size() + 1)
                   + " 0 12345\n");
        for (const int thread : QList<int> {process.pid} + process.threads) {
            const QString threadFolder = folder + QStringLiteral("/task/") + QString::number(thread);
            if (!QDir().mkpath(threadFolder))
                return false;
            if (!withChildLists)
                continue;
            QByteArray children;
            for (const Process &child : all) {
                const int forkingThread = child.forkedBy ? child.forkedBy : child.parentPid;
                if (child.parentPid == process.pid && forkingThread == thread)
                    children += QByteArray::number(child.pid) + ' ';
            }
            QFile list(threadFolder + QStringLiteral("/children"));
            if (!list.open(QIODevice::WriteOnly) || list.write(children) != children.size())
                return false;
        }
        return true;
    }

    QTemporaryDir m_root;
};

// What the poll takes from a snapshot for a tab: whether its shell has children, and which
// process it names for the terminal's foreground group.
QByteArray answers(const ProcessTable &table, const TabProcessQuery &tab)
{
    return "running:" + QByteArray::number(table.hasChildOf(tab.shellPid)) + " front:"
           + QByteArray::number(ProcessInspector::resolveForegroundPid(tab.foregroundGroup, tab.shellPid, table));
}

} // namespace

class ProcessTreeReaderTest : public QObject {
    Q_OBJECT

private slots:
    void answersAsWholeTable_data();
    void answersAsWholeTable();
    void givesUpWhereTreesCannotTell();
    void findsChildrenOfEveryThread();
};

void ProcessTreeReaderTest::answersAsWholeTable_data()
{
    QTest::addColumn<QByteArrayList>("processes"); // besides the tab's shell (100) and another tab's
    QTest::addColumn<int>("group");                // the terminal's foreground group
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("asWholeTable");

    QTest::newRow("idle shell") << QByteArrayList() << 100 << QByteArray("running:0 front:100") << true;
    QTest::newRow("background pipeline")
        << QByteArrayList {"130 100 130 100 sleep", "131 100 130 100 cat", "132 131 130 100 tee"} << 100
        << QByteArray("running:1 front:100") << true;
    QTest::newRow("command in front") << QByteArrayList {"120 100 120 100 sleep"} << 120
                                      << QByteArray("running:1 front:120") << true;
    QTest::newRow("pipeline in front") << QByteArrayList {"120 100 120 100 sleep", "121 100 120 100 cat"} << 120
                                       << QByteArray("running:1 front:121") << true;
    QTest::newRow("job of a nested shell")
        << QByteArrayList {"110 100 110 100 bash", "120 110 120 100 sleep", "121 110 120 100 cat"} << 120
        << QByteArray("running:1 front:121") << true;
    QTest::newRow("job's own children")
        << QByteArrayList {"120 100 120 100 make", "121 120 120 100 sh", "122 121 120 100 cc1"} << 120
        << QByteArray("running:1 front:122") << true;
    QTest::newRow("idle shell's child forked by a second thread")
        << QByteArrayList {"100 50 100 100 xonsh +101", "120 100 120 100 sleep @101"} << 100
        << QByteArray("running:1 front:100") << true;
    QTest::newRow("job forked by a second thread")
        << QByteArrayList {"100 50 100 100 xonsh +101", "120 100 120 100 sleep @101", "121 120 120 100 cat"} << 120
        << QByteArray("running:1 front:121") << true;
    QTest::newRow("leader outlived its parent")
        << QByteArrayList {"120 1 120 100 make", "125 120 120 100 cc1"} << 120 << QByteArray("running:0 front:125")
        << true;
    QTest::newRow("child that left the session")
        << QByteArrayList {"140 100 140 140 daemon", "141 140 141 140 worker"} << 100
        << QByteArray("running:1 front:100") << true;
    QTest::newRow("shell gone") << QByteArrayList {"-100", "120 1 120 100 sleep"} << 120
                                << QByteArray("running:0 front:120") << true;
    QTest::newRow("numbers in a loop") << QByteArrayList {"100 120 100 100 zsh", "120 100 120 100 sleep"} << 120
                                       << QByteArray("running:1 front:120") << true;
    // The one fact the trees do not hold: a member left to init is in neither tree.
    QTest::newRow("member left to init") << QByteArrayList {"120 100 120 100 make", "125 1 120 100 cc1"} << 120
                                         << QByteArray("running:1 front:120") << false;
}

void ProcessTreeReaderTest::answersAsWholeTable()
{
    QFETCH(QByteArrayList, processes);
    QFETCH(int, group);
    QFETCH(bool, asWholeTable);

    FakeProcTree proc;
    QVERIFY(proc.isValid());
    QVERIFY(proc.write(QByteArrayList {"1 0 1 1 init", "50 1 50 50 tarnwick", "100 50 100 100 zsh",
                                       "200 50 200 200 zsh", "210 200 210 200 vim"}
                       + processes));
    const TabProcessQuery tab {QUuid::createUuid(), 100, -1, group};

    const std::optional<ProcessTable> trees = ProcessTreeReader::read(ProcDirectory(proc.root()), {tab});
    QVERIFY(trees);
    QTEST(answers(*trees, tab), "expected");
    QCOMPARE(answers(*trees, tab) == answers(ProcessTable::capture(proc.root()), tab), asWholeTable);
    // Another tab's processes are never read.
    QVERIFY(!trees->find(200) && !trees->find(210));
}

void ProcessTreeReaderTest::givesUpWhereTreesCannotTell()
{
    FakeProcTree proc;
    QVERIFY(proc.isValid());
    const QByteArrayList processes {"1 0 1 1 init", "100 1 100 100 zsh", "120 100 120 100 sleep"};
    const QUuid tab = QUuid::createUuid();
    QVERIFY(proc.write(processes));
    QVERIFY(ProcessTreeReader::read(ProcDirectory(proc.root()), {{tab, 100, -1, 100}}));

    // The kernel keeps no lists of children.
    FakeProcTree withoutLists;
    QVERIFY(withoutLists.write(processes, false));
    QVERIFY(!ProcessTreeReader::read(ProcDirectory(withoutLists.root()), {{tab, 100, -1, 100}}));
    QVERIFY(!ProcessTreeReader::read(ProcDirectory(withoutLists.root()), {{tab, 100, -1, 120}}));
    // A foreground group without a shell: whose session it is in is unknown.
    QVERIFY(!ProcessTreeReader::read(ProcDirectory(proc.root()), {{tab, 100, -1, 100}, {QUuid::createUuid(), 0, -1, 120}}));
    // No folder at all.
    QVERIFY(!ProcessTreeReader::read(ProcDirectory(proc.root() + QStringLiteral("/missing")), {{tab, 100, -1, 100}}));
}

void ProcessTreeReaderTest::findsChildrenOfEveryThread()
{
    // A child forked by another thread than the main one is on that thread's list only.
    std::promise<pid_t> forked;
    std::promise<void> done;
    std::thread forker([&forked, finished = done.get_future()] {
        const pid_t child = ::fork();
        if (child == 0) {
            ::pause();
            ::_exit(0);
        }
        forked.set_value(child);
        finished.wait(); // the child stays this thread's until then
    });
    const pid_t child = forked.get_future().get();
    QVERIFY(child > 0);
    const auto cleanUp = qScopeGuard([&] {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        done.set_value();
        forker.join();
    });
    QFile mainThreadList(QStringLiteral("/proc/self/task/%1/children").arg(::getpid()));
    QVERIFY(mainThreadList.open(QIODevice::ReadOnly));
    QVERIFY(!mainThreadList.readAll().split(' ').contains(QByteArray::number(child)));

    const QUuid tab = QUuid::createUuid();
    for (const pid_t group : {::getpid(), pid_t(0), child}) {
        const std::optional<ProcessTable> trees = ProcessTreeReader::read(ProcDirectory(), {{tab, ::getpid(), -1, group}});
        QVERIFY(trees);
        QVERIFY2(trees->hasChildOf(::getpid()), QByteArray::number(group).constData());
    }
}

QTEST_GUILESS_MAIN(ProcessTreeReaderTest)
#include "ProcessTreeReaderTest.moc"
