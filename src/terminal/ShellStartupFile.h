#pragma once

#include <QByteArray>
#include <QString>

// The text of a tab's generated .zshrc: the user's own start-up file first, then an isolated
// history file for the tab, then the two optional plugins, each loaded at most once and only
// when its switch is on. A pure function of its inputs, so the text is tested byte for byte.
class ShellStartupFile
{
public:
    struct Options
    {
        QString historyPath;
        // The application's own plugin folder; empty when there is none.
        QString pluginRoot;
        bool enableAutosuggestions = false;
        bool enableSyntaxHighlighting = false;
    };

    static QByteArray text(const Options& options);

    // One single-quoted shell word: every ' becomes '\'' so any path stays one word.
    static QString quoted(const QString& value);

    // <prefix>/share/tarnwick/shell next to the executable's <prefix>/bin, when it exists;
    // empty otherwise.
    static QString pluginRootBesideExecutable(const QString& executableDirectory);

private:
    static QString pluginBlock(const QString& heading, bool enabled, const QString& loadedFunction,
                               const QString& pluginName);
};
