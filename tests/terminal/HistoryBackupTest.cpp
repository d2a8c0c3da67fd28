/*
 * Runs real zsh in a terminal tab and checks that non-ASCII commands survive a backup, a reset and
 * a restore. init creates a temporary home, sets SHELL to zsh, then builds the session manager and
 * a workspace manager that stores into the home. The test types each command into the first tab as
 * input-method commits and waits until the tab's history file decodes to include the last one. It
 * then exports the configuration, resets to a clean slate and imports the backup. Finally it makes
 * the restored tab's shell list its history into a file, which must equal the typed commands as
 * UTF-8. cleanup tears everything down in the reverse order of init.
 */
#include "ClickableTerminalView.h"
#include "ShellSession.h"
#include "TerminalSessionManager.h"
#include "TestHome.h"
#include "WorkspaceManager.h"
#include "ZshHistoryCodec.h"

#include <QInputMethodEvent>
#include <QTest>

#include <memory>

using namespace ShellSession;

// Real zsh on a real pty: commands with non-English text typed into a tab survive a backup, a
// clean slate and an import, and a new shell lists them byte for byte.
class HistoryBackupTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<TerminalSessionManager> m_sessions;
    // Built from *m_sessions, so cleanup resets it before the sessions and they outlive it.
    std::unique_ptr<WorkspaceManager> m_manager;

    ClickableTerminalView* open(const TabItem& tab)
    {
        // Opens the tab's terminal in the test home, with the tab's own history file.
        auto* view = m_sessions->getTerminalView(tab.id, m_home->home(), tab.customHistoryPath, false, false, [] {});
        view->resize(900, 400);
        return view;
    }
    // The first tab of the first workspace. After the import this reads the restored
    // configuration, not the earlier copy.
    TabItem firstTab() const { return m_manager->workspaces().first().tabs.first(); }

    // One character at a time, as a keyboard layout or an input method hands it over.
    static void typeText(TerminalView* view, const QString& command)
    {
        // toUcs4 keeps a code point outside the BMP, such as the emoji below, whole. Each commit
        // therefore carries one complete character, never half of a surrogate pair.
        for (const char32_t codePoint : command.toUcs4()) {
            QInputMethodEvent input;
            input.setCommitString(QString::fromUcs4(&codePoint, 1));
            QCoreApplication::sendEvent(view, &input);
        }
        // Return makes zsh run the line, which is what puts it into history.
        QTest::keyClick(view, Qt::Key_Return);
    }

private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        QDir().mkpath(m_home->home());
        // Set before the session manager exists, so the tabs it starts run zsh.
        qputenv("SHELL", "/bin/zsh");
        m_sessions = std::make_unique<TerminalSessionManager>();
        WorkspaceManager::Options options;
        options.storageDirectory = m_home->storage();
        m_manager = std::make_unique<WorkspaceManager>(*m_sessions, options);
    }
    void cleanup()
    {
        m_manager.reset();
        for (const QUuid& tab : m_sessions->tabIds())
            m_sessions->removeTerminal(tab, false, std::nullopt);
        // The shells must have exited before the managers and the home folder go away.
        QVERIFY(waitForShellsToEnd());
        m_sessions.reset();
        m_home.reset();
    }

    void nonAsciiCommandsSurviveBackupWipeAndImport()
    {
        // Covers accented Latin, Cyrillic, an emoji outside the BMP and an arrow. The ASCII line
        // comes last, so seeing it in history shows the earlier lines were written first.
        const QStringList commands{QStringLiteral("echo stra\u00DFe \u00E0 \u00C4"),
                                   QStringLiteral("echo \u043F\u0440\u0438\u0432\u0435\u0442 \U0001F600 \u2192"),
                                   QStringLiteral("echo plain ascii")};
        const TabItem typedInto = firstTab();
        auto* view = open(typedInto);
        for (const QString& command : commands)
            typeText(view, command);
        // An undecodable file counts as empty text, so polling continues. On timeout the file's
        // bytes are printed in hex.
        QVERIFY2(QTest::qWaitFor([&] {
                     return ZshHistoryCodec::decode(readFile(typedInto.customHistoryPath))
                         .value_or(QString())
                         .contains(commands.last());
                 }, 10000),
                 readFile(typedInto.customHistoryPath).toHex().constData());
        // zsh really wrote its escaped form: the file is not UTF-8 text.
        QVERIFY(readFile(typedInto.customHistoryPath).contains("\xc3\x83\xbf"));

        QStringList leftOut;
        // leftOut must stay empty: nothing was left out of the backup.
        const auto backup = m_manager->exportConfiguration(true, &leftOut);
        QVERIFY(backup);
        QVERIFY(leftOut.isEmpty());
        m_manager->resetToCleanSlate();
        // Confirms the reset removed the history file, so any history found later can only come
        // from the import.
        QVERIFY(QTest::qWaitFor([&] { return !QFile::exists(typedInto.customHistoryPath); }, 5000));
        QVERIFY(m_manager->importConfiguration(*backup, true));

        auto* restored = open(firstTab());
        // fc -ln 1 lists every history entry from the first one, without numbers.
        type(restored, "fc -ln 1 > ~/out.txt; echo END >> ~/out.txt");
        const QByteArray listed = waitForFile(m_home->home() + "/out.txt", 10000);
        // A byte-for-byte match, each command on its own newline-terminated line, shows that the
        // import wrote history zsh reads back unchanged.
        QCOMPARE(listed, (commands.join(u'\n') + u'\n').toUtf8());
    }
};

QTEST_MAIN(HistoryBackupTest)
#include "HistoryBackupTest.moc"
