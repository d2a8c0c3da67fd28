#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The start-up files of a tab's zsh, written to the folder its ZDOTDIR names. Each of .zshenv,
// .zprofile, .zlogin and .zlogout runs the user's own file of that name, with ZDOTDIR set back
// to what the user had while it runs (a change the user's .zshenv makes to ZDOTDIR is kept for
// the files after it). The generated .zshrc runs the user's .zshrc the same way, then gives the
// tab its isolated history file, then the two optional plugins, each loaded at most once and
// only when its switch is on. Pure functions of their inputs, so the texts are tested byte for
// byte.
class ShellStartupFile
{
public:
    struct Options
    {
        QString historyPath;
        // False when the history file could not be made before the shell started: the shell
        // then keeps its commands in memory (HISTFILE unset, HISTSIZE kept) and, at each prompt,
        // looks for the file; once Tarnwick has made it, the shell takes it as its history file
        // and writes everything typed so far into it.
        bool historyFileReady = true;
        // The application's own plugin folder; empty when there is none.
        QString pluginRoot;
        bool enableAutosuggestions = false;
        bool enableSyntaxHighlighting = false;
        // The ZDOTDIR the user had; none when it was unset (zsh then reads the home folder).
        std::optional<QString> userStartupFolder;
    };

    // The generated .zshrc.
    static QByteArray text(const Options& options);
    // Every generated file, named, in the order zsh reads them.
    static QList<std::pair<QString, QByteArray>> files(const Options& options);

    // One single-quoted shell word: every ' becomes '\'' so any path stays one word.
    static QString quoted(const QString& value);

    // <prefix>/share/tarnwick/shell next to the executable's <prefix>/bin, when it exists;
    // empty otherwise.
    static QString pluginRootBesideExecutable(const QString& executableDirectory);

private:
    static QStringList userFileBlock(const QString& fileName);
    static QStringList historyBlock(const Options& options);
    static QByteArray userFileRunner(const QString& fileName, const Options& options);
    static QString pluginBlock(const QString& heading, bool enabled, const QString& loadedFunction,
                               const QString& pluginName);
};
