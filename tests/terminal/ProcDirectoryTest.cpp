#include "DescriptorLimit.h"
#include "ProcDirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A stand-in process folder with the files a poll keeps open: the argument area and the main
// thread's list of children.
bool writeProcess(const QString &root, int pid, const QByteArray &commandLine, const QByteArray &children)
{
    const QString folder = root + QLatin1Char('/') + QString::number(pid);
    const QString thread = folder + QStringLiteral("/task/") + QString::number(pid);
    QFile arguments(folder + QStringLiteral("/cmdline"));
    QFile list(thread + QStringLiteral("/children"));
    return QDir().mkpath(thread) && arguments.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && arguments.write(commandLine) == commandLine.size() && list.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && list.write(children) == children.size();
}

QByteArray childrenText(const ProcDirectory &proc, pid_t pid)
{
    const auto children = proc.childrenOfThread(pid, pid, 100);
    if (!children)
        return "<unknown>";
    QByteArray text;
    for (const pid_t child : *children)
        text += QByteArray::number(child) + ' ';
    return text;
}

int openDescriptors()
{
    // Less the one the listing itself holds.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size()) - 1;
}

} // namespace

class ProcDirectoryTest : public QObject {
    Q_OBJECT

private slots:
    void readsWholeListsAndRefusesLongerOnes();
    void keptFilesAreReadAfresh();
    void keptFilesFollowTheProcessNotTheNumber();
    void keptFilesFollowRealChildren();
    void keptFilesLeaveTheReserveFree();
};

void ProcDirectoryTest::readsWholeListsAndRefusesLongerOnes()
{
    // A list longer than one read, by path and through a kept file.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QByteArray list;
    for (int child = 100000; child < 100600; ++child)
        list += QByteArray::number(child) + ' ';
    QVERIFY(list.size() > 4096);
    QVERIFY(writeProcess(root.path(), 100, QByteArray("make\0", 5), list));
    ProcDirectory proc(root.path());
    for (const bool kept : {false, true}) {
        proc.keepOpen(kept ? std::vector<pid_t> {100} : std::vector<pid_t> {});
        const auto children = proc.childrenOfThread(100, 100, 600);
        QVERIFY(children);
        QCOMPARE(children->size(), size_t(600));
        QCOMPARE(children->back(), 100599);
        QVERIFY(!proc.childrenOfThread(100, 100, 599));
    }
}

void ProcDirectoryTest::keptFilesAreReadAfresh()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(writeProcess(root.path(), 100, QByteArray("-zsh\0", 5), "120 "));
    ProcDirectory proc(root.path());
    proc.keepOpen({100});
    QCOMPARE(*proc.commandLine(100), QByteArray("-zsh\0", 5));
    QCOMPARE(childrenText(proc, 100), QByteArray("120 "));

    // The same process (same folders) has new children and a rewritten argument area: each
    // reading starts at the beginning of the kept files.
    QVERIFY(writeProcess(root.path(), 100, QByteArray("vim\0", 4), "130 131 "));
    proc.keepOpen({100});
    QCOMPARE(*proc.commandLine(100), QByteArray("vim\0", 4));
    QCOMPARE(childrenText(proc, 100), QByteArray("130 131 "));
    QVERIFY(writeProcess(root.path(), 100, QByteArray("vim\0", 4), ""));
    QCOMPARE(childrenText(proc, 100), QByteArray());
}

void ProcDirectoryTest::keptFilesFollowTheProcessNotTheNumber()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(writeProcess(root.path(), 100, QByteArray("-zsh\0", 5), "120 "));
    ProcDirectory proc(root.path());
    proc.keepOpen({100});
    QCOMPARE(childrenText(proc, 100), QByteArray("120 "));

    // The shell ends and its number goes to a new process, with folders of its own (both exist
    // for a moment, as the kept files hold the old ones).
    const QString staging = root.filePath(QStringLiteral("staging"));
    QVERIFY(writeProcess(staging, 100, QByteArray("make\0", 5), "140 "));
    QVERIFY(QDir(root.path()).rename(QStringLiteral("100"), QStringLiteral("gone")));
    QVERIFY(QDir(root.path()).rename(QStringLiteral("staging/100"), QStringLiteral("100")));
    proc.keepOpen({100});
    QCOMPARE(*proc.commandLine(100), QByteArray("make\0", 5));
    QCOMPARE(childrenText(proc, 100), QByteArray("140 "));

    // A process no longer asked about is read by path again.
    proc.keepOpen({});
    QVERIFY(writeProcess(root.path(), 100, QByteArray("make\0", 5), "141 "));
    QCOMPARE(childrenText(proc, 100), QByteArray("141 "));
}

void ProcDirectoryTest::keptFilesFollowRealChildren()
{
    ProcDirectory proc;
    proc.keepOpen({::getpid()});
    QCOMPARE(proc.commandLine(::getpid()), ProcDirectory().commandLine(::getpid()));
    QCOMPARE(childrenText(proc, ::getpid()), QByteArray());

    const pid_t child = ::fork();
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    QVERIFY(child > 0);
    proc.keepOpen({::getpid()});
    QCOMPARE(childrenText(proc, ::getpid()), QByteArray::number(child) + ' ');
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    proc.keepOpen({::getpid()});
    QCOMPARE(childrenText(proc, ::getpid()), QByteArray());
}

void ProcDirectoryTest::keptFilesLeaveTheReserveFree()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    std::vector<pid_t> pids;
    for (int pid = 100; pid < 110; ++pid) {
        QVERIFY(writeProcess(root.path(), pid, QByteArray("zsh\0", 4), ""));
        pids.push_back(pid);
    }
    // Room for the reserve and the files of two processes, and a little less than a third's.
    rlimit original {};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &original), 0);
    const int before = openDescriptors();
    rlimit lowered = original;
    lowered.rlim_cur = rlim_t(before + DescriptorLimit::reserve + 2 * ProcDirectory::descriptorsPerProcess + 1);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &original); });

    ProcDirectory proc(root.path());
    proc.keepOpen(pids);
    QCOMPARE(openDescriptors(), before + 2 * ProcDirectory::descriptorsPerProcess);
    // The others are read by path all the same.
    QCOMPARE(*proc.commandLine(109), QByteArray("zsh\0", 4));
    proc.keepOpen({});
    QCOMPARE(openDescriptors(), before);
}

QTEST_GUILESS_MAIN(ProcDirectoryTest)
#include "ProcDirectoryTest.moc"
