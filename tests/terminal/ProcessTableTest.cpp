/*
 * Checks how ProcessTable parses single stat lines and answers queries over a snapshot, then
 * checks that ProcessTableReader's scoped readings answer the poll's questions as a full capture
 * of the same folder does. FakeProc builds numbered folders, each holding one stat file, and apply
 * changes them between two readings made with one reader. Those changes cover removals, in-place
 * edits and numbers reused by new folders. answers reduces a snapshot to a single string of the
 * shell's children flag, the foreground group's members and the fields of chosen pids, so two
 * snapshots compare in one QCOMPARE.
 */
#include "ProcessTable.h"
#include "ProcessTableReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Only pid, parent and group are set; every other field keeps the ProcessRecord default, which the
// query test never reads.
ProcessRecord record(pid_t pid, pid_t parentPid, pid_t group)
{
    ProcessRecord r;
    r.pid = pid;
    r.parentPid = parentPid;
    r.processGroup = group;
    return r;
}

// A stand-in /proc folder: one folder with a stat file per process.
class FakeProc {
public:
    bool isValid() const { return m_root.isValid(); }
    QString root() const { return m_root.path(); }

    // Applies one change: "pid ppid pgrp session name" writes a process (over the old one,
    // as a process that changes in place), "-pid" removes it, "~pid ppid pgrp session name"
    // puts a new folder in its place (a new process under a recycled number).
    bool apply(const QByteArray &change)
    {
        QDir dir(root());
        // Removal renames the folder to a non-numeric name rather than deleting it; as the "self"
        // case in captureReadsEveryProcessFolderOnly shows, capture skips folders whose names are
        // not pids.
        if (change.startsWith('-'))
            return dir.rename(QString::fromLatin1(change.mid(1)), QStringLiteral("gone%1").arg(++m_renames));
        // Dropping '~' lets a recycled change parse like a plain one, e.g. "~210 100 130 100 tee"
        // gives fields 210, 100, 130, 100, tee; names cannot hold spaces because fields split on '
        // '.
        const QList<QByteArray> fields = QByteArray(change).replace('~', "").split(' ');
        const QString folder = QString::fromLatin1(fields[0]);
        // A recycled process is first written into a fresh "newN" folder; a plain change writes
        // straight into the pid's folder, keeping that folder.
        const QString target = change.startsWith('~') ? QStringLiteral("new%1").arg(++m_renames) : folder;
        dir.mkpath(target);
        QFile stat(dir.filePath(target + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        // For "120 110 120 100 sleep" this writes "120 (sleep) S 110 120 100 34816 -1 0", stopping
        // after the flags, so the parsed thread count is 0 as in the line-ending row.
        stat.write(fields[0] + " (" + fields[4] + ") S " + fields[1] + ' ' + fields[2] + ' ' + fields[3] + " 34816 -1 0\n");
        stat.close();
        if (target == folder)
            return true;
        // Both folders exist at once for a moment, so the new one cannot reuse the old inode.
        return dir.rename(folder, QStringLiteral("old%1").arg(m_renames)) && dir.rename(target, folder);
    }

private:
    QTemporaryDir m_root;
    // One counter serves the gone, new and old names, so each rename in one FakeProc gets a name
    // no earlier rename used, and a second removal never collides with a first.
    int m_renames = 0;
};

// What the poll asks of a snapshot about one shell and one foreground group.
QByteArray answers(const ProcessTable &table, pid_t shell, pid_t group, const QList<int> &pids)
{
    // The format is "children:<0|1> group:<pid,...>" followed by " pid=ppid/pgrp/session/name" for
    // each asked pid, with nothing after '=' when the snapshot has no such pid.
    QByteArray text = "children:" + QByteArray::number(table.hasChildOf(shell)) + " group:";
    // Members appear in the order groupMembers returns them; the expected rows list them in
    // ascending pid order, e.g. "130,131,".
    for (const ProcessRecord *member : table.groupMembers(group))
        text += QByteArray::number(member->pid) + ',';
    for (const int pid : pids) {
        const ProcessRecord *record = table.find(pid);
        text += " " + QByteArray::number(pid) + '=';
        if (record)
            text += QByteArray::number(record->parentPid) + '/' + QByteArray::number(record->processGroup) + '/'
                    + QByteArray::number(record->session) + '/' + QByteArray::fromStdString(record->shortName);
    }
    return text;
}

} // namespace

class ProcessTableTest : public QObject {
    Q_OBJECT

private slots:
    void parsesStatLines_data();
    void parsesStatLines();
    void rejectsBrokenStatLines_data();
    void rejectsBrokenStatLines();
    void captureReadsEveryProcessFolderOnly();
    void captureSeesThisProcess();
    void queriesOverSnapshot();
    void scopedReadingAnswersAsWholeTable_data();
    void scopedReadingAnswersAsWholeTable();
};

void ProcessTableTest::parsesStatLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("pid");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("parentPid");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("session");
    QTest::addColumn<int>("foregroundGroup");
    QTest::addColumn<int>("threads");

    // flags, faults, times, priority, nice, then num_threads (3), itrealvalue, starttime
    const QByteArray tail = " 120 0 0 0 5 3 0 0 20 0 3 0 12345\n";
    // After the name come state, ppid, pgrp, session, tty, tpgid and flags; tail then supplies the
    // twentieth field, 3, as the thread count.
    QTest::newRow("plain") << "1 (systemd) S 0 1 1 0 -1 4194560" + tail << 1 << QByteArray("systemd") << 0 << 1 << 1 << -1 << 3;
    QTest::newRow("spaces") << "42 (Web Content) S 10 42 7 34817 42 0" + tail << 42 << QByteArray("Web Content") << 10 << 42 << 7 << 42 << 3;
    // The name ends at the last ')' of the line, so a ')' inside it, or text shaped like later
    // fields as in the next row, stays part of the name.
    QTest::newRow("closing parenthesis inside") << "43 (a) b) R 10 43 7 0 -1 0" + tail << 43 << QByteArray("a) b") << 10 << 43 << 7 << -1 << 3;
    QTest::newRow("looks like the fields") << "44 (x) S 1 2 3 4 5) S 9 44 44 0 -1 0" + tail << 44 << QByteArray("x) S 1 2 3 4 5") << 9 << 44 << 44 << -1 << 3;
    QTest::newRow("only parentheses") << "45 ()) (() S 1 45 45 0 -1 0" + tail << 45 << QByteArray(")) ((") << 1 << 45 << 45 << -1 << 3;
    QTest::newRow("empty name") << "46 () S 1 46 46 0 -1 0" + tail << 46 << QByteArray() << 1 << 46 << 46 << -1 << 3;
    QTest::newRow("line feed in name") << "47 (a\nb) S 1 47 47 0 -1 0" + tail << 47 << QByteArray("a\nb") << 1 << 47 << 47 << -1 << 3;
    // A non-numeric thread count does not reject the line; threadCount falls back to 0 while the
    // earlier fields still parse.
    QTest::newRow("thread count not a number") << QByteArray("49 (t) S 1 49 49 0 -1 0 0 0 0 0 0 0 0 0 20 0 x 0 1\n") << 49 << QByteArray("t") << 1 << 49 << 49 << -1 << 0;
    // A line cut right after tpgid, with no newline, still parses: tpgid is 3 here and the thread
    // count defaults to 0.
    QTest::newRow("no line end, fields stop at tpgid") << QByteArray("48 (z) Z 2 3 4 0 3") << 48 << QByteArray("z") << 2 << 3 << 4 << 3 << 0;
}

void ProcessTableTest::parsesStatLines()
{
    QFETCH(QByteArray, line);
    // The view carries an explicit length, so the parser sees the raw bytes, including a line feed
    // inside the name.
    const auto record = ProcessTable::parseStatLine(std::string_view(line.constData(), size_t(line.size())));
    QVERIFY(record);
    QTEST(int(record->pid), "pid");
    QTEST(QByteArray::fromStdString(record->shortName), "name");
    QTEST(int(record->parentPid), "parentPid");
    QTEST(int(record->processGroup), "group");
    QTEST(int(record->session), "session");
    QTEST(int(record->terminalForegroundGroup), "foregroundGroup");
    QTEST(record->threadCount, "threads");
}

void ProcessTableTest::rejectsBrokenStatLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no parentheses") << QByteArray("12 x S 1 2 3 4 5");
    QTest::newRow("unclosed name") << QByteArray("12 (x S 1 2 3 4 5");
    QTest::newRow("pid not a number") << QByteArray("x (y) S 1 2 3 4 5");
    QTest::newRow("pid zero") << QByteArray("0 (y) S 1 2 3 4 5");
    QTest::newRow("cut after the name") << QByteArray("12 (x)");
    // Unlike the accepted cut after tpgid, this line stops after ppid and pgrp and so is rejected.
    QTest::newRow("fields missing") << QByteArray("12 (x) S 1 2");
    QTest::newRow("field not a number") << QByteArray("12 (x) S 1 two 3 4 5");
}

void ProcessTableTest::rejectsBrokenStatLines()
{
    QFETCH(QByteArray, line);
    QVERIFY(!ProcessTable::parseStatLine(std::string_view(line.constData(), size_t(line.size()))));
}

void ProcessTableTest::captureReadsEveryProcessFolderOnly()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const auto writeStat = [&](const QString &folder, const QByteArray &line) {
        QDir(root.path()).mkpath(folder);
        QFile file(root.filePath(folder + QStringLiteral("/stat")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(line);
    };
    // Only folders 300 and 12 should yield records: "self" has a valid stat but a non-pid name, 13
    // holds a line that does not parse, and 14 has no stat file.
    writeStat(QStringLiteral("300"), "300 (zsh) S 1 300 300 34816 310 0\n");
    writeStat(QStringLiteral("12"), "12 (we) ird) R 300 12 300 34816 310 0\n");
    writeStat(QStringLiteral("self"), "999 (self) S 1 999 999 0 -1 0\n"); // not a process folder
    writeStat(QStringLiteral("13"), "garbage\n");                           // skipped, not fatal
    QDir(root.path()).mkpath(QStringLiteral("14"));                          // ended during the scan

    const ProcessTable table = ProcessTable::capture(root.path());
    QCOMPARE(table.records().size(), size_t(2));
    QCOMPARE(table.records()[0].pid, 12); // sorted by pid
    QCOMPARE(table.records()[0].shortName, std::string("we) ird"));
    QCOMPARE(table.records()[1].shortName, std::string("zsh"));
    // A root that does not exist yields an empty table rather than a failure.
    QVERIFY(ProcessTable::capture(root.filePath(QStringLiteral("missing"))).isEmpty());
}

void ProcessTableTest::captureSeesThisProcess()
{
    // With no argument, capture reads the live process folder, so this test's own pid, parent and
    // group must match what the system calls report.
    const ProcessTable table = ProcessTable::capture();
    const ProcessRecord *self = table.find(::getpid());
    QVERIFY(self);
    QCOMPARE(self->parentPid, ::getppid());
    QCOMPARE(self->processGroup, ::getpgrp());
    QVERIFY(table.find(1));
}

void ProcessTableTest::queriesOverSnapshot()
{
    // The records are given out of pid order; hasChildOf(10) is true because both 30 and 31 name
    // 10 as parent.
    const ProcessTable table({record(30, 10, 30), record(10, 1, 10), record(31, 10, 30), record(20, 1, 20)});
    QVERIFY(table.hasChildOf(10));
    QVERIFY(!table.hasChildOf(20));
    QVERIFY(!table.hasChildOf(0));
    QCOMPARE(table.find(31)->parentPid, 10);
    QVERIFY(!table.find(11));
    QCOMPARE(table.groupMembers(30).size(), size_t(2));
    QVERIFY(table.groupMembers(99).empty());
}

void ProcessTableTest::scopedReadingAnswersAsWholeTable_data()
{
    QTest::addColumn<QByteArrayList>("changes"); // made between the first and the second reading
    QTest::addColumn<int>("group");             // the terminal's foreground group at the second
    QTest::addColumn<QByteArray>("expected");

    // 210 is in another session, yet a full capture still reports it; 120's group holds only 120
    // and the shell has children 110, 130, 131 and 140.
    const QByteArray untouched = "children:1 group:120, 100=50/100/100/zsh 120=110/120/100/sleep 131=100/130/100/cat 210=200/210/200/vim";
    QTest::newRow("nothing changes") << QByteArrayList() << 120 << untouched;
    QTest::newRow("unrelated processes come and go") << QByteArrayList {"300 200 300 200 ls", "-210"} << 120
                                                     << QByteArray("children:1 group:120, 100=50/100/100/zsh 120=110/120/100/sleep 131=100/130/100/cat 210=");
    QTest::newRow("foreground job ends") << QByteArrayList {"-120"} << 120
                                         << QByteArray("children:1 group: 100=50/100/100/zsh 120= 131=100/130/100/cat 210=200/210/200/vim");
    QTest::newRow("pipeline brought to the foreground") << QByteArrayList() << 130
                                                        << QByteArray("children:1 group:130,131, 100=50/100/100/zsh 120=110/120/100/sleep 131=100/130/100/cat 210=200/210/200/vim");
    QTest::newRow("job's process forks a new member")
        << QByteArrayList {"121 120 120 100 cc1"} << 120
        << QByteArray("children:1 group:120,121, 100=50/100/100/zsh 120=110/120/100/sleep 131=100/130/100/cat 210=200/210/200/vim");
    // 120 is rewritten with parent 1 after 110 goes, yet children stays 1 because 130, 131 and 140
    // still name 100 as parent.
    QTest::newRow("job outlives its parent")
        << QByteArrayList {"-110", "120 1 120 100 sleep"} << 120
        << QByteArray("children:1 group:120, 100=50/100/100/zsh 120=1/120/100/sleep 131=100/130/100/cat 210=200/210/200/vim");
    QTest::newRow("process changes its group within the session")
        << QByteArrayList {"131 100 120 100 cat"} << 120
        << QByteArray("children:1 group:120,131, 100=50/100/100/zsh 120=110/120/100/sleep 131=100/120/100/cat 210=200/210/200/vim");
    // 210 becomes a new process in session 100, a child of 100 in group 130; with 110, 130, 131
    // and 140 gone it is the shell's only child and group 130's only member.
    QTest::newRow("recycled number now a child of the shell")
        << QByteArrayList {"~210 100 130 100 tee", "-110", "-130", "-131", "-140", "120 1 120 100 sleep"} << 130
        << QByteArray("children:1 group:210, 100=50/100/100/zsh 120=1/120/100/sleep 131= 210=100/130/100/tee");
    // 120 still names 110 as parent, so once 110, 130, 131 and 140 are gone the shell has no child
    // left.
    QTest::newRow("last children end")
        << QByteArrayList {"-110", "-130", "-131", "-140"} << 120
        << QByteArray("children:0 group:120, 100=50/100/100/zsh 120=110/120/100/sleep 131= 210=200/210/200/vim");
    // hasChildOf reads the parent field of the remaining records, so 110, 130, 131 and 140 still
    // count as the removed shell's children.
    QTest::newRow("shell gone")
        << QByteArrayList {"-100"} << 120
        << QByteArray("children:1 group:120, 100= 120=110/120/100/sleep 131=100/130/100/cat 210=200/210/200/vim");
}

void ProcessTableTest::scopedReadingAnswersAsWholeTable()
{
    QFETCH(QByteArrayList, changes);
    QFETCH(int, group);

    FakeProc proc;
    QVERIFY(proc.isValid());
    // A tab's shell (100) runs a nested shell (110) whose job (120) is in the foreground, a
    // pipeline in the background (130, 131) and a child that left the session (140); another
    // session (200, 210) belongs to no tab.
    for (const char* process : {"1 0 1 1 init", "50 1 50 50 tarnwick", "100 50 100 100 zsh", "110 100 110 100 bash",
                                 "120 110 120 100 sleep", "130 100 130 100 sleep", "131 100 130 100 cat",
                                 "140 100 140 140 daemon", "200 50 200 200 zsh", "210 200 210 200 vim"})
        QVERIFY(proc.apply(process));

    // The scoped snapshot answers as the whole table does, but for the other session's
    // processes, which it leaves out.
    ProcessTableReader reader(proc.root());
    const QList<int> tabProcesses {100, 120, 131};
    // The first set holds shell pids and the second holds foreground groups; the other session's
    // 200 and 210 must stay out.
    const ProcessTable first = reader.readScoped({100}, {120});
    QCOMPARE(answers(first, 100, 120, tabProcesses), answers(ProcessTable::capture(proc.root()), 100, 120, tabProcesses));
    QVERIFY(!first.find(200) && !first.find(210));
    for (const QByteArray &change : changes)
        QVERIFY2(proc.apply(change), change.constData());

    // The same reader reads again after the changes, now for a group that may differ from the
    // first reading's.
    const ProcessTable second = reader.readScoped({100}, {group});
    QCOMPARE(answers(second, 100, group, tabProcesses), answers(ProcessTable::capture(proc.root()), 100, group, tabProcesses));
    QVERIFY(!second.find(200));
    // The expected string pins what a full capture sees, including 210, which the scoped snapshot
    // may leave out.
    QTEST(answers(ProcessTable::capture(proc.root()), 100, group, {100, 120, 131, 210}), "expected");
    // A process of the tab under a recycled number is seen at once.
    const ProcessTable whole = ProcessTable::capture(proc.root());
    // Only when 210 has been reused inside the tab's session must the second scoped reading
    // include it, even though the first reading knew 210 as a process of the other session.
    if (const ProcessRecord *recycled = whole.find(210); recycled && recycled->session == 100)
        QVERIFY(second.find(210));
}

QTEST_GUILESS_MAIN(ProcessTableTest)
#include "ProcessTableTest.moc"
