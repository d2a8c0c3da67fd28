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
        options.historyPath = "/home/o'neil/.tarnwick/history/A.zsh_history";
        options.pluginRoot = "/opt/tark wick/share/tarnwick/shell";
        options.enableAutosuggestions = true;
        options.enableSyntaxHighlighting = false;
        const QByteArray expected =
            "# Source user's standard .zshrc for aliases, path, prompt\n"
            "if [ -f \"$HOME/.zshrc\" ]; then\n"
            "    source \"$HOME/.zshrc\"\n"
            "fi\n"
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
        QCOMPARE(ShellStartupFile::text(options), expected);
    }

    void switchesAndEmptyPluginRoot()
    {
        ShellStartupFile::Options options;
        options.historyPath = "/h";
        options.enableSyntaxHighlighting = true;
        const QByteArray text = ShellStartupFile::text(options);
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
        QTest::newRow("quote") << "a'b" << "'a'\\''b'";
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
        QCOMPARE(ShellStartupFile::pluginRootBesideExecutable(prefix.path() + "/bin"), QString());
        QVERIFY(QDir().mkpath(prefix.path() + "/share/tarnwick/shell"));
        QCOMPARE(ShellStartupFile::pluginRootBesideExecutable(prefix.path() + "/bin"),
                 prefix.path() + "/share/tarnwick/shell");
    }
};

QTEST_GUILESS_MAIN(ShellStartupFileTest)
#include "ShellStartupFileTest.moc"
