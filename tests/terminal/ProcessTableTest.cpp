#include "ProcessTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

ProcessRecord record(pid_t pid, pid_t parentPid, pid_t group)
{
    ProcessRecord r;
    r.pid = pid;
    r.parentPid = parentPid;
    r.processGroup = group;
    return r;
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

    const QByteArray tail = " 0 0 0 0 20 0 1 0 12345 1000 200\n";
    QTest::newRow("plain") << "1 (systemd) S 0 1 1 0 -1 4194560" + tail << 1 << QByteArray("systemd") << 0 << 1 << 1 << -1;
    QTest::newRow("spaces") << "42 (Web Content) S 10 42 7 34817 42 0" + tail << 42 << QByteArray("Web Content") << 10 << 42 << 7 << 42;
    QTest::newRow("closing parenthesis inside") << "43 (a) b) R 10 43 7 0 -1 0" + tail << 43 << QByteArray("a) b") << 10 << 43 << 7 << -1;
    QTest::newRow("looks like the fields") << "44 (x) S 1 2 3 4 5) S 9 44 44 0 -1 0" + tail << 44 << QByteArray("x) S 1 2 3 4 5") << 9 << 44 << 44 << -1;
    QTest::newRow("only parentheses") << "45 ()) (() S 1 45 45 0 -1 0" + tail << 45 << QByteArray(")) ((") << 1 << 45 << 45 << -1;
    QTest::newRow("empty name") << "46 () S 1 46 46 0 -1 0" + tail << 46 << QByteArray() << 1 << 46 << 46 << -1;
    QTest::newRow("line feed in name") << "47 (a\nb) S 1 47 47 0 -1 0" + tail << 47 << QByteArray("a\nb") << 1 << 47 << 47 << -1;
    QTest::newRow("no line end, fields stop at tpgid") << QByteArray("48 (z) Z 2 3 4 0 3") << 48 << QByteArray("z") << 2 << 3 << 4 << 3;
}

void ProcessTableTest::parsesStatLines()
{
    QFETCH(QByteArray, line);
    const auto record = ProcessTable::parseStatLine(std::string_view(line.constData(), size_t(line.size())));
    QVERIFY(record);
    QTEST(int(record->pid), "pid");
    QTEST(QByteArray::fromStdString(record->shortName), "name");
    QTEST(int(record->parentPid), "parentPid");
    QTEST(int(record->processGroup), "group");
    QTEST(int(record->session), "session");
    QTEST(int(record->terminalForegroundGroup), "foregroundGroup");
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
    QVERIFY(ProcessTable::capture(root.filePath(QStringLiteral("missing"))).isEmpty());
}

void ProcessTableTest::captureSeesThisProcess()
{
    const ProcessTable table = ProcessTable::capture();
    const ProcessRecord *self = table.find(::getpid());
    QVERIFY(self);
    QCOMPARE(self->parentPid, ::getppid());
    QCOMPARE(self->processGroup, ::getpgrp());
    QVERIFY(table.find(1));
}

void ProcessTableTest::queriesOverSnapshot()
{
    const ProcessTable table({record(30, 10, 30), record(10, 1, 10), record(31, 10, 30), record(20, 1, 20)});
    QVERIFY(table.hasChildOf(10));
    QVERIFY(!table.hasChildOf(20));
    QVERIFY(!table.hasChildOf(0));
    QCOMPARE(table.find(31)->parentPid, 10);
    QVERIFY(!table.find(11));
    QCOMPARE(table.groupMembers(30).size(), size_t(2));
    QVERIFY(table.groupMembers(99).empty());
}

QTEST_GUILESS_MAIN(ProcessTableTest)
#include "ProcessTableTest.moc"
