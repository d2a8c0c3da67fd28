#include "ShellStartupFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

// Where Debian and a hand-built install put the plugins, tried after our own folder.
const QStringList systemPluginFolders = {QStringLiteral("/usr/share"), QStringLiteral("/usr/local/share")};

QString word(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QString ShellStartupFile::quoted(const QString& value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QString ShellStartupFile::pluginRootBesideExecutable(const QString& executableDirectory)
{
    if (executableDirectory.isEmpty())
        return {};
    const QString root = QDir::cleanPath(executableDirectory + QStringLiteral("/../share/tarnwick/shell"));
    return QFileInfo(root).isDir() ? root : QString();
}

QString ShellStartupFile::pluginBlock(const QString& heading, bool enabled, const QString& loadedFunction,
                                      const QString& pluginName)
{
    const QString file = pluginName + QLatin1Char('/') + pluginName + QStringLiteral(".zsh");
    QStringList lines;
    lines << heading;
    lines << QStringLiteral("if [ \"%1\" = \"true\" ]; then").arg(word(enabled));
    // The `type` test keeps a plugin the user's own .zshrc already loaded from loading twice.
    lines << QStringLiteral("    if ! type %1 >/dev/null 2>&1; then").arg(loadedFunction);
    // The -n test keeps an empty plugin root from turning into a path under /.
    lines << QStringLiteral("        if [ -n \"$TK_SHELL_RES\" ] && [ -f \"$TK_SHELL_RES/%1\" ]; then").arg(file);
    lines << QStringLiteral("            source \"$TK_SHELL_RES/%1\" 2>/dev/null").arg(file);
    for (const QString& folder : systemPluginFolders) {
        const QString path = folder + QLatin1Char('/') + file;
        lines << QStringLiteral("        elif [ -f %1 ]; then").arg(quoted(path));
        lines << QStringLiteral("            source %1 2>/dev/null").arg(quoted(path));
    }
    lines << QStringLiteral("        fi");
    lines << QStringLiteral("    fi");
    lines << QStringLiteral("fi");
    return lines.join(QLatin1Char('\n'));
}

// Runs the user's own file with the user's ZDOTDIR (unset when they had none, so the file comes
// from the home folder, as zsh itself would read it), then records what ZDOTDIR became and puts
// the tab's folder back so zsh reads the next generated file. TK_USER_ZDOTDIR* are set by the
// generated .zshenv, which zsh reads first.
QStringList ShellStartupFile::userFileBlock(const QString& fileName)
{
    const QString path = QStringLiteral("\"${ZDOTDIR:-$HOME}/") + fileName + QLatin1Char('"');
    return {
        QStringLiteral("# Source the user's own %1, with ZDOTDIR as the user had it").arg(fileName),
        QStringLiteral("TK_ZDOTDIR=$ZDOTDIR"),
        QStringLiteral("if [ \"$TK_USER_ZDOTDIR_SET\" = 1 ]; then"),
        QStringLiteral("    export ZDOTDIR=$TK_USER_ZDOTDIR"),
        QStringLiteral("else"),
        QStringLiteral("    unset ZDOTDIR"),
        QStringLiteral("fi"),
        QStringLiteral("if [ -f %1 ]; then").arg(path),
        QStringLiteral("    source %1").arg(path),
        QStringLiteral("fi"),
        QStringLiteral("if [ -n \"${ZDOTDIR+set}\" ]; then"),
        QStringLiteral("    TK_USER_ZDOTDIR_SET=1 TK_USER_ZDOTDIR=$ZDOTDIR"),
        QStringLiteral("else"),
        QStringLiteral("    TK_USER_ZDOTDIR_SET=0 TK_USER_ZDOTDIR="),
        QStringLiteral("fi"),
        QStringLiteral("export ZDOTDIR=$TK_ZDOTDIR"),
    };
}

QStringList ShellStartupFile::historyBlock(const Options& options)
{
    QStringList lines{QStringLiteral("# Enforce isolated per-tab history for Tarnwick")};
    if (options.historyFileReady)
        lines << QStringLiteral("export HISTFILE=") + quoted(options.historyPath);
    else
        lines << QStringLiteral("unset HISTFILE");
    lines << QStringLiteral("export HISTSIZE=20000");
    lines << QStringLiteral("export SAVEHIST=20000");
    lines << QStringLiteral("unsetopt share_history 2>/dev/null");
    lines << QStringLiteral("setopt inc_append_history 2>/dev/null");
    if (options.historyFileReady)
        return lines;
    // Only a regular file is taken, and only once: Tarnwick makes it (never through a link) when
    // the folder can be written again. `fc -AI` appends every command kept so far.
    lines << QStringLiteral("# The history file could not be made yet: commands stay in memory until it exists");
    lines << QStringLiteral("TK_PENDING_HISTFILE=") + quoted(options.historyPath);
    lines << QStringLiteral("tk_adopt_history() {");
    lines << QStringLiteral("    if [ -f \"$TK_PENDING_HISTFILE\" ] && [ ! -L \"$TK_PENDING_HISTFILE\" ]; then");
    lines << QStringLiteral("        export HISTFILE=$TK_PENDING_HISTFILE");
    lines << QStringLiteral("        unset TK_PENDING_HISTFILE");
    lines << QStringLiteral("        precmd_functions=(${precmd_functions:#tk_adopt_history})");
    lines << QStringLiteral("        fc -AI");
    lines << QStringLiteral("    fi");
    lines << QStringLiteral("}");
    lines << QStringLiteral("precmd_functions+=(tk_adopt_history)");
    return lines;
}

QByteArray ShellStartupFile::userFileRunner(const QString& fileName, const Options& options)
{
    QStringList lines;
    if (fileName == QLatin1String(".zshenv")) {
        lines << QStringLiteral("# The ZDOTDIR the user had before Tarnwick gave the tab its own");
        lines << QStringLiteral("TK_USER_ZDOTDIR_SET=") + (options.userStartupFolder ? QLatin1Char('1') : QLatin1Char('0'));
        lines << QStringLiteral("TK_USER_ZDOTDIR=") + quoted(options.userStartupFolder.value_or(QString()));
    }
    lines << userFileBlock(fileName);
    return lines.join(QLatin1Char('\n')).toUtf8();
}

QList<std::pair<QString, QByteArray>> ShellStartupFile::files(const Options& options)
{
    QList<std::pair<QString, QByteArray>> result;
    for (const char* name : {".zshenv", ".zprofile"})
        result.append({QLatin1String(name), userFileRunner(QLatin1String(name), options)});
    result.append({QStringLiteral(".zshrc"), text(options)});
    for (const char* name : {".zlogin", ".zlogout"})
        result.append({QLatin1String(name), userFileRunner(QLatin1String(name), options)});
    return result;
}

QByteArray ShellStartupFile::text(const Options& options)
{
    // zsh itself reads the system-wide /etc/zsh/zshrc before this file, so there is no line for it.
    QStringList lines = userFileBlock(QStringLiteral(".zshrc"));
    lines << historyBlock(options);
    lines << QString();
    lines << QStringLiteral("# Tarnwick Out-of-the-Box Shell Enhancements");
    lines << QStringLiteral("TK_SHELL_RES=") + quoted(options.pluginRoot);
    lines << QString();
    lines << pluginBlock(QStringLiteral("# 1. Autosuggestions"), options.enableAutosuggestions,
                         QStringLiteral("_zsh_autosuggest_start"), QStringLiteral("zsh-autosuggestions"));
    lines << QString();
    lines << pluginBlock(QStringLiteral("# 2. Syntax Highlighting (Sourced after autosuggestions)"),
                         options.enableSyntaxHighlighting, QStringLiteral("_zsh_highlight"),
                         QStringLiteral("zsh-syntax-highlighting"));
    return lines.join(QLatin1Char('\n')).toUtf8();
}
