/*
 * Tests ProcessInspector in two ways: against fake process folders built in temporary directories,
 * and against a real interactive zsh on a pty through ShellTab. The fake cases cover name
 * resolution from cmdline, comm and exe, foreground-group resolution over a hand-built
 * ProcessTable, and reading stat files. initTestCase points HOME at a temporary folder once. init
 * starts a fresh ShellTab only for the live tests, picked by name prefix, and waits for it to
 * settle; cleanup drops the tab. Live tests type commands, poll pollTabStates until the expected
 * name appears, and then check that the process-table snapshot agrees with the tree-following
 * poll.
 */
#include "ProcessInspector.h"
#include "Pty.h"
#include "PtyOutput.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QByteArray none("<none>");

// Builds one ProcessTable row with pid, parent, group and an optional short name; all other fields
// keep their defaults.
ProcessRecord record(pid_t pid, pid_t parentPid, pid_t group, std::string name = {})
{
    ProcessRecord r;
    r.pid = pid;
    r.parentPid = parentPid;
    r.processGroup = group;
    r.shortName = std::move(name);
    return r;
}

// Wraps the text in single quotes and turns each ' into '\'' (close, escaped quote, reopen), e.g.
// it's becomes 'it'\''s'.
QByteArray shellQuoted(const QString &text)
{
    return "'" + text.toUtf8().replace("'", "'\\''") + "'";
}

// A real interactive zsh on a real pty, as a tab would run it.
class ShellTab {
public:
    explicit ShellTab(const QString &directory)
    {
        // Starts like a tab would: argument zero "-zsh" gives the login-shell form. -f skips
        // startup files, so user configuration cannot change the output.
        PtyLaunch launch;
        launch.executable = QStandardPaths::findExecutable(QStringLiteral("zsh"));
        launch.argumentZero = QStringLiteral("-zsh");
        launch.arguments = {QStringLiteral("-f")};
        // A minimal environment: a dumb terminal keeps the output free of escape sequences, and
        // the UTF-8 locale lets non-ASCII paths pass through.
        launch.environment = {QStringLiteral("HOME=") + qEnvironmentVariable("HOME"),
                              QStringLiteral("PATH=") + qEnvironmentVariable("PATH"), QStringLiteral("TERM=dumb"),
                              QStringLiteral("LANG=C.UTF-8")};
        launch.workingDirectory = directory;
        // The result is recorded rather than checked here, so init can verify it with QVERIFY.
        started = pty.start(launch);
    }

    // The foreground group is left unset; readForegroundGroups fills it in later where needed.
    TabProcessQuery query() const { return {tabId, pty.pid(), pty.masterFd()}; }

    void type(const QByteArray &line) { pty.write(line + "\n"); }

    // Waits until the shell has read and run everything typed so far.
    bool settle()
    {
        // Each settle uses a new number, so a marker printed by an earlier call cannot satisfy
        // this wait.
        const QByteArray marker = "SETTLED" + QByteArray::number(++m_markers);
        // The typed line is print SET''TLED1. Its echo never contains SETTLED1, but zsh removes
        // the empty quotes when printing, so only the output matches.
        type("print " + marker.left(3) + "''" + marker.mid(3)); // the echo differs from the output
        return output.waitFor(marker);
    }

    Pty pty;
    // Members are initialized in declaration order, so pty exists before output is built from it.
    PtyOutput output {&pty};
    QUuid tabId = QUuid::createUuid();
    bool started = false;

private:
    int m_markers = 0;
};

} // namespace

class ProcessInspectorTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void namesProcessFromItsFiles_data();
    void namesProcessFromItsFiles();
    void foregroundPidIsNewestLeafOfGroup_data();
    void foregroundPidIsNewestLeafOfGroup();
    void defaultShellNameFollowsShellVariable_data();
    void defaultShellNameFollowsShellVariable();
    void summaryListsDistinctRunningNames();
    void tabsWithoutShellGetDefaultNameOnly();

    void idleLoginShellIsNamedWithoutHyphen();
    void foregroundCommandMarksTabAndNamesIt();
    void pipelineIsNamedAfterItsLastMember();
    void backgroundJobMarksTabButKeepsShellName();
    void jobOfNestedShellIsNamedAsByWholeTable();
    void terminalWithoutShellReadsWholeTable();
    void directoryFollowsCd_data();
    void directoryFollowsCd();
    void directoryOfForegroundProcessWins();
    void goneDirectoriesFallBack();

private:
    // The periodic poll's reading of the tab, which follows the shell's process tree, agrees
    // with the quit guard's, which lists the process table.
    bool treeReadingAgrees();

    QTemporaryDir m_home;
    QString m_startDirectory;
    std::unique_ptr<ShellTab> m_tab;
    // Shared by all test functions; the fake-folder tests build their own inspector instead.
    ProcessInspector m_inspector;
};

bool ProcessInspectorTest::treeReadingAgrees()
{
    // readForegroundGroups fills each query's foreground group from the terminal. inspectSnapshot
    // relies on it, and pollTabStates gets the same queries.
    QList<TabProcessQuery> queries {m_tab->query()};
    ProcessInspector::readForegroundGroups(queries);
    return m_inspector.inspectSnapshot(queries) == m_inspector.pollTabStates(queries);
}

void ProcessInspectorTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Set before any shell starts, so ShellTab passes this folder to zsh as HOME.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    // Canonical, so comparisons with directories the inspector reports still hold if the temporary
    // path runs through a symlink.
    m_startDirectory = QDir(m_home.path()).canonicalPath() + QStringLiteral("/start");
    QVERIFY(QDir().mkpath(m_startDirectory));
}

void ProcessInspectorTest::init()
{
    const QString test = QString::fromLatin1(QTest::currentTestFunction());
    // Only the tests that need a live shell match these prefixes; the others run without zsh.
    if (test.startsWith(QLatin1String("idle")) || test.startsWith(QLatin1String("foreground"))
        || test.startsWith(QLatin1String("pipeline")) || test.startsWith(QLatin1String("background"))
        || test.startsWith(QLatin1String("directory")) || test.startsWith(QLatin1String("gone"))
        || test.startsWith(QLatin1String("job"))) {
        if (QStandardPaths::findExecutable(QStringLiteral("zsh")).isEmpty())
            QSKIP("zsh is not installed");
        m_tab = std::make_unique<ShellTab>(m_startDirectory);
        QVERIFY(m_tab->started);
        // Makes sure the first prompt has run before the test types anything; on failure the
        // shell's output is printed.
        QVERIFY2(m_tab->settle(), m_tab->output.text.constData());
    }
}

void ProcessInspectorTest::cleanup()
{
    m_tab.reset();
}

void ProcessInspectorTest::namesProcessFromItsFiles_data()
{
    QTest::addColumn<QByteArray>("cmdline");
    QTest::addColumn<QByteArray>("comm");
    QTest::addColumn<QByteArray>("exe");
    QTest::addColumn<QByteArray>("snapshotName");
    QTest::addColumn<QString>("expected"); // empty: no name

    // cmdline holds NUL-separated arguments; the file name of argument zero is used.
    QTest::newRow("argument zero's file name") << QByteArray("/usr/bin/python3\0app.py\0", 24) << QByteArray("python3\n") << none << QByteArray() << "python3";
    QTest::newRow("login shell loses its hyphen") << QByteArray("-zsh\0", 5) << QByteArray("zsh\n") << none << QByteArray() << "zsh";
    QTest::newRow("a lone hyphen stays") << QByteArray("-\0", 2) << none << none << QByteArray() << "-";
    // The trailing slash is dropped before the file name is taken: "/opt/tool/" gives "tool".
    QTest::newRow("argument zero with trailing slash") << QByteArray("/opt/tool/\0", 11) << none << none << QByteArray() << "tool";
    // Argument zero with spaces is a rewritten title, so the short name from comm is used instead.
    QTest::newRow("rewritten title with spaces: short name") << QByteArray("sshd: alice [priv]\0", 19) << QByteArray("sshd\n") << none << QByteArray() << "sshd";
    QTest::newRow("empty argument zero: short name") << QByteArray("\0-c\0", 4) << QByteArray("bash\n") << none << QByteArray() << "bash";
    QTest::newRow("blank argument zero: short name") << QByteArray("  \0", 3) << QByteArray("bash\n") << none << QByteArray() << "bash";
    // The 4-byte "bash" is not cut, so the unrelated executable is ignored.
    QTest::newRow("short name shorter than the limit is kept") << QByteArray("a b\0", 4) << QByteArray("bash\n") << QByteArray("/usr/bin/dash") << QByteArray() << "bash";
    // The 15-character comm value is treated as cut off, and the executable's name, which starts
    // with it, completes it.
    QTest::newRow("cut short name completed from executable") << QByteArray("a b\0", 4) << QByteArray("averyveryverylo\n") << QByteArray("/opt/averyveryverylongname") << QByteArray() << "averyveryverylongname";
    QTest::newRow("cut short name, unrelated executable") << QByteArray("a b\0", 4) << QByteArray("averyveryverylo\n") << QByteArray("/usr/bin/python3") << QByteArray() << "averyveryverylo";
    QTest::newRow("cut short name, no executable") << none << QByteArray("averyveryverylo\n") << none << QByteArray() << "averyveryverylo";
    // comm ends with the first byte of a two-byte UTF-8 character: 14 letters plus one byte make
    // 15. The executable's name supplies the rest.
    QTest::newRow("cut inside a UTF-8 character") << none << QByteArray("abcdefghijklmn\xc3\n") << QByteArray("/x/abcdefghijklmn\xc3\xa4\xc3\xb6") << QByteArray() << QString::fromUtf8("abcdefghijklmnäö");
    // The " (deleted)" suffix on a replaced executable is dropped.
    QTest::newRow("only the executable, replaced on disk") << none << none << QByteArray("/usr/bin/zsh (deleted)") << QByteArray() << "zsh";
    QTest::newRow("only the snapshot") << none << none << none << QByteArray("kworker") << "kworker";
    QTest::newRow("nothing at all") << none << none << none << QByteArray() << QString();
}

void ProcessInspectorTest::namesProcessFromItsFiles()
{
    QFETCH(QByteArray, cmdline);
    QFETCH(QByteArray, comm);
    QFETCH(QByteArray, exe);
    QFETCH(QByteArray, snapshotName);
    QFETCH(QString, expected);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    QDir(root.path()).mkpath(QStringLiteral("500"));
    // Skips the marker, so the file stays absent and that source has nothing to offer.
    const auto writeFile = [&](const char *name, const QByteArray &content) {
        if (content == none)
            return;
        QFile file(root.filePath(QStringLiteral("500/") + QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    writeFile("cmdline", cmdline);
    writeFile("comm", comm);
    if (exe != none)
        QVERIFY(QFile::link(QString::fromUtf8(exe), root.filePath(QStringLiteral("500/exe"))));
    const ProcessTable table({record(500, 1, 500, snapshotName.toStdString())});

    const ProcessInspector inspector{ProcDirectory(root.path())};
    QCOMPARE(inspector.resolveProcessName(500, table).value_or(QString()), expected);
    // Pid 0 never resolves to a name.
    QVERIFY(!inspector.resolveProcessName(0, table));
}

void ProcessInspectorTest::foregroundPidIsNewestLeafOfGroup_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("shell");
    QTest::addColumn<int>("expected");
    QTest::newRow("shell leads the group") << 100 << 100 << 100;
    // A group with no members resolves to the group id itself.
    QTest::newRow("group with no members") << 777 << 100 << 777;
    // 202 wins over 201, even though 201 is listed last, so the newest member does not mean table
    // order.
    QTest::newRow("pipeline: newest member") << 200 << 100 << 202;
    // 305 is the newest member, but its child 301 is in the group, so the leaf 301 is chosen.
    QTest::newRow("newest member is a parent: its child") << 300 << 100 << 301;
    // 401 and 402 are each other's parent; resolution must end, giving 402.
    QTest::newRow("members form a loop: newest member") << 400 << 100 << 402;
    // With the shell unknown (0), the pipeline case still gives 202.
    QTest::newRow("shell unknown") << 200 << 0 << 202;
}

void ProcessInspectorTest::foregroundPidIsNewestLeafOfGroup()
{
    QFETCH(int, group);
    QFETCH(int, shell);
    const ProcessTable table({record(100, 1, 100),
                              record(200, 100, 200), record(202, 100, 200), record(201, 100, 200),
                              record(300, 100, 300), record(305, 100, 300), record(301, 305, 300),
                              record(401, 402, 400), record(402, 401, 400)});
    // The cast matches the int column that QTEST compares against.
    QTEST(int(ProcessInspector::resolveForegroundPid(group, shell, table)), "expected");
}

void ProcessInspectorTest::defaultShellNameFollowsShellVariable_data()
{
    QTest::addColumn<QByteArray>("shell");
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unset") << QByteArray() << false << "zsh";
    QTest::newRow("empty") << QByteArray() << true << "zsh";
    QTest::newRow("bash") << QByteArray("/bin/bash") << true << "bash";
    QTest::newRow("zsh elsewhere") << QByteArray("/usr/local/bin/zsh") << true << "zsh";
    // A bare name without a path is used as is.
    QTest::newRow("bare name") << QByteArray("fish") << true << "fish";
}

void ProcessInspectorTest::defaultShellNameFollowsShellVariable()
{
    QFETCH(QByteArray, shell);
    QFETCH(bool, set);
    // SHELL is restored before QTEST, which returns on failure, so a failing row still leaves the
    // environment as it was.
    const QByteArray saved = qgetenv("SHELL");
    const bool wasSet = qEnvironmentVariableIsSet("SHELL");
    if (set)
        qputenv("SHELL", shell);
    else
        qunsetenv("SHELL");
    const QString name = ProcessInspector::defaultShellName();
    if (wasSet)
        qputenv("SHELL", saved);
    else
        qunsetenv("SHELL");
    QTEST(name, "expected");
}

void ProcessInspectorTest::summaryListsDistinctRunningNames()
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid(), d = QUuid::createUuid();
    TabProcessState state;
    state.runningTabIds = {a, b, c};
    state.foregroundProcessNames = {{a, QStringLiteral("vim")}, {b, QStringLiteral("make")},
                                    {c, QStringLiteral("vim")}, {d, QStringLiteral("htop")}};
    // Only running tabs count: d's htop is left out. Names are distinct, so c's vim is merged with
    // a's, and the result comes out as make, vim.
    QCOMPARE(ProcessInspector::runningProcessesSummary(state), QStringList({"make", "vim"}));
    QVERIFY(ProcessInspector::runningProcessesSummary(TabProcessState()).isEmpty());
}

void ProcessInspectorTest::tabsWithoutShellGetDefaultNameOnly()
{
    QVERIFY(m_inspector.pollTabStates({}) == TabProcessState());
    const QUuid tab = QUuid::createUuid();
    // Shell pid 0 and fd -1 stand for a tab with no shell: not running, default name, no
    // directory.
    const TabProcessState state = m_inspector.pollTabStates({{tab, 0, -1}});
    QVERIFY(state.runningTabIds.isEmpty());
    QCOMPARE(state.foregroundProcessNames.value(tab), ProcessInspector::defaultShellName());
    QVERIFY(state.workingDirectories.isEmpty());
    QVERIFY(!m_inspector.workingDirectory({tab, 0, -1}));
}

void ProcessInspectorTest::idleLoginShellIsNamedWithoutHyphen()
{
    const TabProcessState state = m_inspector.pollTabStates({m_tab->query()});
    // An idle shell at its prompt does not mark the tab as running.
    QVERIFY(!state.runningTabIds.contains(m_tab->tabId));
    QCOMPARE(state.foregroundProcessNames.value(m_tab->tabId), QStringLiteral("zsh"));
    QCOMPARE(state.workingDirectories.value(m_tab->tabId), m_startDirectory);
    QCOMPARE(m_inspector.workingDirectory(m_tab->query()), m_startDirectory);
    QVERIFY(treeReadingAgrees());
}

void ProcessInspectorTest::foregroundCommandMarksTabAndNamesIt()
{
    // sleep starts asynchronously, so the poll is retried until its name shows.
    m_tab->type("sleep 30");
    QTRY_COMPARE(m_inspector.pollTabStates({m_tab->query()}).foregroundProcessNames.value(m_tab->tabId),
                 QStringLiteral("sleep"));
    QVERIFY(m_inspector.pollTabStates({m_tab->query()}).runningTabIds.contains(m_tab->tabId));
    QVERIFY(treeReadingAgrees());

    // Sends the interrupt character; settle then confirms the prompt is back.
    m_tab->pty.write("\x03"); // Ctrl-C: back at the prompt
    QVERIFY(m_tab->settle());
    const TabProcessState state = m_inspector.pollTabStates({m_tab->query()});
    QVERIFY(state.runningTabIds.isEmpty());
    QCOMPARE(state.foregroundProcessNames.value(m_tab->tabId), QStringLiteral("zsh"));
    QVERIFY(treeReadingAgrees());
}

void ProcessInspectorTest::pipelineIsNamedAfterItsLastMember()
{
    // Both members are in the foreground group, and the name must be cat's.
    m_tab->type("sleep 30 | cat");
    QTRY_COMPARE(m_inspector.pollTabStates({m_tab->query()}).foregroundProcessNames.value(m_tab->tabId),
                 QStringLiteral("cat"));
    QVERIFY(m_inspector.pollTabStates({m_tab->query()}).runningTabIds.contains(m_tab->tabId));
    QVERIFY(treeReadingAgrees());
}

void ProcessInspectorTest::backgroundJobMarksTabButKeepsShellName()
{
    // The background job keeps the tab running while zsh stays in front, so the summary names only
    // zsh.
    m_tab->type("sleep 30 &");
    QVERIFY(m_tab->settle());
    const TabProcessState state = m_inspector.pollTabStates({m_tab->query()});
    QVERIFY(state.runningTabIds.contains(m_tab->tabId));
    QCOMPARE(state.foregroundProcessNames.value(m_tab->tabId), QStringLiteral("zsh"));
    QCOMPARE(ProcessInspector::runningProcessesSummary(state), QStringList({"zsh"}));
    QVERIFY(treeReadingAgrees());
}

void ProcessInspectorTest::jobOfNestedShellIsNamedAsByWholeTable()
{
    // The foreground job belongs to a shell run from the tab's shell, so it is no child of the
    // tab's shell; it is a pipeline, named after its last member.
    m_tab->type("zsh -f -i");
    m_tab->type("sleep 30 | cat");
    QTRY_COMPARE(m_inspector.pollTabStates({m_tab->query()}).foregroundProcessNames.value(m_tab->tabId),
                 QStringLiteral("cat"));
    QList<TabProcessQuery> queries {m_tab->query()};
    ProcessInspector::readForegroundGroups(queries);
    // The foreground group belongs to the nested shell's job, not to the tab's shell.
    QVERIFY(queries.first().foregroundGroup != queries.first().shellPid);
    const TabProcessState state = m_inspector.inspectSnapshot(queries);
    QVERIFY(state.runningTabIds.contains(m_tab->tabId));
    // Reading a captured table directly must give the same state as inspectSnapshot.
    QVERIFY(state == m_inspector.inspectTabs(ProcessTable::capture(), queries));

    // The job ends: the nested shell is in front again, and still a child.
    m_tab->pty.write("\x03");
    QTRY_COMPARE(m_inspector.pollTabStates({m_tab->query()}).foregroundProcessNames.value(m_tab->tabId),
                 QStringLiteral("zsh"));
    // The nested shell still counts as a running child of the tab's shell.
    QVERIFY(m_inspector.pollTabStates({m_tab->query()}).runningTabIds.contains(m_tab->tabId));
}

void ProcessInspectorTest::terminalWithoutShellReadsWholeTable()
{
    // Whose session the foreground group is in is unknown without the shell: the group's
    // members are found all the same.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // Each line follows the stat layout: pid, (name), state, parent, group, session, terminal and
    // the terminal's foreground group. Its folder is named after the leading pid.
    const auto writeStat = [&](const QByteArray &line) {
        const QString folder = QString::fromLatin1(line.left(line.indexOf(' ')));
        QDir(root.path()).mkpath(folder);
        QFile file(root.filePath(folder + QStringLiteral("/stat")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(line);
    };
    writeStat("300 (zsh) S 1 300 300 34816 310 0\n");
    writeStat("310 (make) S 300 310 300 34816 310 0\n");
    writeStat("311 (cc1) S 310 310 300 34816 310 0\n");

    ProcessInspector inspector {ProcDirectory(root.path())};
    const QUuid tab = QUuid::createUuid();
    // No shell pid, no terminal fd; the foreground group 310 is given directly.
    const QList<TabProcessQuery> queries {{tab, 0, -1, 310}};
    const TabProcessState state = inspector.inspectSnapshot(queries);
    // Group 310 holds make and cc1, and cc1 is make's child, so the leaf cc1 names the tab.
    QCOMPARE(state.foregroundProcessNames.value(tab), QStringLiteral("cc1"));
    // capture with the fake root reads the same stat files.
    QVERIFY(state == inspector.inspectTabs(ProcessTable::capture(root.path()), queries));
}

void ProcessInspectorTest::directoryFollowsCd_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << QStringLiteral("plain");
    QTest::newRow("spaces") << QStringLiteral("with two spaces");
    QTest::newRow("trailing space") << QStringLiteral("trailing ");
    QTest::newRow("leading space") << QStringLiteral(" leading");
    QTest::newRow("quote and parenthesis") << QStringLiteral("it's (odd)");
    QTest::newRow("non-ASCII") << QString::fromUtf8("Ünïcødé ✓");
}

void ProcessInspectorTest::directoryFollowsCd()
{
    QFETCH(QString, folder);
    const QString path = m_startDirectory + QLatin1Char('/') + folder;
    QVERIFY(QDir().mkpath(path));
    // Quoting keeps spaces, quotes and parentheses intact; "--" ends option parsing.
    m_tab->type("cd -- " + shellQuoted(path));
    QVERIFY(m_tab->settle());
    // An exact match: leading and trailing spaces in the folder name must survive.
    QCOMPARE(m_inspector.pollTabStates({m_tab->query()}).workingDirectories.value(m_tab->tabId), path);
}

void ProcessInspectorTest::directoryOfForegroundProcessWins()
{
    const QString elsewhere = m_startDirectory + QStringLiteral("/elsewhere");
    QVERIFY(QDir().mkpath(elsewhere));
    // The subshell changes directory and then execs sleep, so sleep's folder differs from the
    // shell's.
    m_tab->type("(cd -- " + shellQuoted(elsewhere) + " && exec sleep 30)");
    QTRY_COMPARE(m_inspector.pollTabStates({m_tab->query()}).foregroundProcessNames.value(m_tab->tabId),
                 QStringLiteral("sleep"));
    QCOMPARE(m_inspector.pollTabStates({m_tab->query()}).workingDirectories.value(m_tab->tabId), elsewhere);
    QCOMPARE(m_inspector.workingDirectory(m_tab->query()), elsewhere);
    QVERIFY(treeReadingAgrees());
}

void ProcessInspectorTest::goneDirectoriesFallBack()
{
    // The foreground process sits in a deleted folder: the shell's folder is reported.
    m_tab->type("mkdir gone1 && (cd gone1 && rmdir \"$PWD\" && exec sleep 30)");
    QTRY_COMPARE(m_inspector.pollTabStates({m_tab->query()}).foregroundProcessNames.value(m_tab->tabId),
                 QStringLiteral("sleep"));
    // The deleted folder is not reported; the shell's start folder is reported instead.
    QCOMPARE(m_inspector.pollTabStates({m_tab->query()}).workingDirectories.value(m_tab->tabId), m_startDirectory);
    QVERIFY(treeReadingAgrees());
    m_tab->pty.write("\x03");
    QVERIFY(m_tab->settle());

    // The shell's own folder is deleted: no directory at all, and no stale one.
    m_tab->type("mkdir gone2 && cd gone2 && rmdir \"$PWD\"");
    QVERIFY(m_tab->settle());
    const TabProcessState state = m_inspector.pollTabStates({m_tab->query()});
    // No entry at all, rather than a stale path.
    QVERIFY(!state.workingDirectories.contains(m_tab->tabId));
    QCOMPARE(state.foregroundProcessNames.value(m_tab->tabId), QStringLiteral("zsh"));
    QVERIFY(!m_inspector.workingDirectory(m_tab->query()));
}

QTEST_GUILESS_MAIN(ProcessInspectorTest)
#include "ProcessInspectorTest.moc"
