/*
 * Checks ShellStartupFile's generated zsh startup text against exact expected bytes. It covers how
 * values are quoted for the shell, the history block with and without a ready history file, the
 * plugin switches, the set of per-name startup files, and where the plugin root is looked for.
 * Most tests fill an Options value, call text or files, and compare the result in whole or in
 * part. The expected strings are literal script text, so any change to the generated wording must
 * be copied here.
 */
#include "ShellStartupFile.h"

#include <QTemporaryDir>
#include <QTest>

// The generated .zshrc, byte for byte: quoting, the plugin switches and the guard against an
// empty plugin folder.
class ShellStartupFileTest : public QObject
{
    Q_OBJECT

private slots:
    void wholeTextWithQuotedPaths()
    {
        ShellStartupFile::Options options;
        // The single quote in the path checks that it is closed, escaped and reopened, as the
        // expected HISTFILE line shows.
        options.historyPath = "/home/o'neil/.tarnwick/history/A.zsh_history";
        // The space in the plugin root must stay inside the single-quoted TK_SHELL_RES value.
        options.pluginRoot = "/opt/tark wick/share/tarnwick/shell";
        options.enableAutosuggestions = true;
        // Each switch is written as a literal "true" or "false" compared with "true", so here only
        // the autosuggestions block can run.
        options.enableSyntaxHighlighting = false;
        const QByteArray expected =
            "# Source the user's own .zshrc, with ZDOTDIR as the user had it\n"
            "TK_ZDOTDIR=$ZDOTDIR\n"
            "if [ \"$TK_USER_ZDOTDIR_SET\" = 1 ]; then\n"
            "    export ZDOTDIR=$TK_USER_ZDOTDIR\n"
            "else\n"
            "    unset ZDOTDIR\n"
            "fi\n"
            "if [ -f \"${ZDOTDIR:-$HOME}/.zshrc\" ]; then\n"
            "    source \"${ZDOTDIR:-$HOME}/.zshrc\"\n"
            "fi\n"
            "if [ -n \"${ZDOTDIR+set}\" ]; then\n"
            "    TK_USER_ZDOTDIR_SET=1 TK_USER_ZDOTDIR=$ZDOTDIR\n"
            "else\n"
            "    TK_USER_ZDOTDIR_SET=0 TK_USER_ZDOTDIR=\n"
            "fi\n"
            "export ZDOTDIR=$TK_ZDOTDIR\n"
            "# Enforce isolated per-tab history for Tarnwick\n"
            "export HISTFILE='/home/o'\\''neil/.tarnwick/history/A.zsh_history'\n"
            "export HISTSIZE=20000\n"
            "export SAVEHIST=20000\n"
            "unsetopt share_history 2>/dev/null\n"
            "setopt inc_append_history 2>/dev/null\n"
            "\n"
            "# Tarnwick Out-of-the-Box Shell Enhancements\n"
            "TK_SHELL_RES='/opt/tark wick/share/tarnwick/shell'\n"
            "\n"
            "# 1. Autosuggestions\n"
            "if [ \"true\" = \"true\" ]; then\n"
            "    if ! type _zsh_autosuggest_start >/dev/null 2>&1; then\n"
            "        if [ -n \"$TK_SHELL_RES\" ] && [ -f \"$TK_SHELL_RES/zsh-autosuggestions/zsh-autosuggestions.zsh\" ]; then\n"
            "            source \"$TK_SHELL_RES/zsh-autosuggestions/zsh-autosuggestions.zsh\" 2>/dev/null\n"
            "        elif [ -f '/usr/share/zsh-autosuggestions/zsh-autosuggestions.zsh' ]; then\n"
            "            source '/usr/share/zsh-autosuggestions/zsh-autosuggestions.zsh' 2>/dev/null\n"
            "        elif [ -f '/usr/local/share/zsh-autosuggestions/zsh-autosuggestions.zsh' ]; then\n"
            "            source '/usr/local/share/zsh-autosuggestions/zsh-autosuggestions.zsh' 2>/dev/null\n"
            "        fi\n"
            "    fi\n"
            "fi\n"
            "\n"
            "# 2. Syntax Highlighting (Sourced after autosuggestions)\n"
            "if [ \"false\" = \"true\" ]; then\n"
            "    if ! type _zsh_highlight >/dev/null 2>&1; then\n"
            "        if [ -n \"$TK_SHELL_RES\" ] && [ -f \"$TK_SHELL_RES/zsh-syntax-highlighting/zsh-syntax-highlighting.zsh\" ]; then\n"
            "            source \"$TK_SHELL_RES/zsh-syntax-highlighting/zsh-syntax-highlighting.zsh\" 2>/dev/null\n"
            "        elif [ -f '/usr/share/zsh-syntax-highlighting/zsh-syntax-highlighting.zsh' ]; then\n"
            "            source '/usr/share/zsh-syntax-highlighting/zsh-syntax-highlighting.zsh' 2>/dev/null\n"
            "        elif [ -f '/usr/local/share/zsh-syntax-highlighting/zsh-syntax-highlighting.zsh' ]; then\n"
            "            source '/usr/local/share/zsh-syntax-highlighting/zsh-syntax-highlighting.zsh' 2>/dev/null\n"
            "        fi\n"
            "    fi\n"
            "fi";
        // The whole text is compared, and it ends without a trailing newline.
        QCOMPARE(ShellStartupFile::text(options), expected);
    }

    // Without its history file the shell keeps commands in memory and waits for the file.
    void historyBlockWhileTheFileIsMissing()
    {
        ShellStartupFile::Options options;
        options.historyPath = "/home/o'neil/.tarnwick/history/A.zsh_history";
        // With the file not ready, HISTFILE is unset and the path is kept in TK_PENDING_HISTFILE.
        // A precmd hook adopts it once a regular file that is not a symlink exists there, then
        // removes itself from precmd_functions and runs fc -AI.
        options.historyFileReady = false;
        const QByteArray text = ShellStartupFile::text(options);
        const QByteArray expected =
            "# Enforce isolated per-tab history for Tarnwick\n"
            "unset HISTFILE\n"
            "export HISTSIZE=20000\n"
            "export SAVEHIST=20000\n"
            "unsetopt share_history 2>/dev/null\n"
            "setopt inc_append_history 2>/dev/null\n"
            "# The history file could not be made yet: commands stay in memory until it exists\n"
            "TK_PENDING_HISTFILE='/home/o'\\''neil/.tarnwick/history/A.zsh_history'\n"
            "tk_adopt_history() {\n"
            "    if [ -f \"$TK_PENDING_HISTFILE\" ] && [ ! -L \"$TK_PENDING_HISTFILE\" ]; then\n"
            "        export HISTFILE=$TK_PENDING_HISTFILE\n"
            "        unset TK_PENDING_HISTFILE\n"
            "        precmd_functions=(${precmd_functions:#tk_adopt_history})\n"
            "        fc -AI\n"
            "    fi\n"
            "}\n"
            "precmd_functions+=(tk_adopt_history)\n"
            "\n"
            "# Tarnwick Out-of-the-Box Shell Enhancements\n";
        // Only this block is checked, and the full text is printed if it is missing.
        QVERIFY2(text.contains(expected), text.constData());
        // No quoted HISTFILE assignment may appear anywhere while the file is not ready.
        QVERIFY(!text.contains("export HISTFILE='"));
    }

    // Every file zsh reads from ZDOTDIR is generated and runs the user's file of the same name;
    // only .zshenv, read first, records the ZDOTDIR the user had.
    void userFilesRunFromEachGeneratedFile()
    {
        ShellStartupFile::Options options;
        options.historyPath = "/h";
        options.userStartupFolder = "/home/o'neil/.config/zsh";
        // files returns name and text pairs, iterated below with a structured binding.
        const auto files = ShellStartupFile::files(options);
        QStringList names;
        for (const auto& [name, text] : files) {
            names << name;
            // Each generated file sources the user's file of the same name.
            QVERIFY2(text.contains("source \"${ZDOTDIR:-$HOME}/" + name.toUtf8() + "\"\n"), qPrintable(name));
            // Every file but .zshrc ends by setting ZDOTDIR back to the tab's own folder.
            QVERIFY(text.endsWith("export ZDOTDIR=$TK_ZDOTDIR") || name == ".zshrc");
            // Only .zshenv records the user's folder, single-quoted with its apostrophe escaped.
            QCOMPARE(text.contains("TK_USER_ZDOTDIR_SET=1\nTK_USER_ZDOTDIR='/home/o'\\''neil/.config/zsh'\n"),
                     name == ".zshenv");
        }
        QCOMPARE(names, QStringList({".zshenv", ".zprofile", ".zshrc", ".zlogin", ".zlogout"}));
        // The third file, .zshrc, is exactly what text returns for the same options.
        QCOMPARE(files[2].second, ShellStartupFile::text(options));
        // Without a user folder, .zshenv records that none was set and writes an empty quoted
        // value.
        options.userStartupFolder.reset();
        QVERIFY(ShellStartupFile::files(options)[0].second.startsWith(
            "# The ZDOTDIR the user had before Tarnwick gave the tab its own\nTK_USER_ZDOTDIR_SET=0\nTK_USER_ZDOTDIR=''\n"));
    }

    void switchesAndEmptyPluginRoot()
    {
        ShellStartupFile::Options options;
        options.historyPath = "/h";
        // Only highlighting is switched on; the checks below show that autosuggestions default to
        // off and that the plugin root defaults to empty.
        options.enableSyntaxHighlighting = true;
        const QByteArray text = ShellStartupFile::text(options);
        // An empty root is written as '', so the script's -n test skips the bundled folder and
        // goes on to the system paths.
        QVERIFY(text.contains("TK_SHELL_RES=''\n"));
        QVERIFY(text.contains("if [ \"false\" = \"true\" ]; then\n    if ! type _zsh_autosuggest_start"));
        QVERIFY(text.contains("if [ \"true\" = \"true\" ]; then\n    if ! type _zsh_highlight"));
        QVERIFY(!text.endsWith('\n'));
    }

    void quoting_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "/a/b" << "'/a/b'";
        QTest::newRow("empty") << "" << "''";
        // The quote ends the quoted span, is escaped, and a new span opens.
        QTest::newRow("quote") << "a'b" << "'a'\\''b'";
        // Inside single quotes, $, backquotes and double quotes lose their special meaning.
        QTest::newRow("shell characters stay literal") << "$HOME `x` \"y\"" << "'$HOME `x` \"y\"'";
    }
    void quoting()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(ShellStartupFile::quoted(value), expected);
    }

    void pluginRootFoundBesideTheExecutable()
    {
        QTemporaryDir prefix;
        QVERIFY(QDir().mkpath(prefix.path() + "/bin"));
        // Without share/tarnwick/shell beside the bin folder, no root is found and an empty string
        // is returned.
        QCOMPARE(ShellStartupFile::pluginRootBesideExecutable(prefix.path() + "/bin"), QString());
        QVERIFY(QDir().mkpath(prefix.path() + "/share/tarnwick/shell"));
        // Given the bin folder, the root is share/tarnwick/shell under its parent prefix.
        QCOMPARE(ShellStartupFile::pluginRootBesideExecutable(prefix.path() + "/bin"),
                 prefix.path() + "/share/tarnwick/shell");
    }
};

QTEST_GUILESS_MAIN(ShellStartupFileTest)
#include "ShellStartupFileTest.moc"
