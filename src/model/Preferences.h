#pragma once

#include "AppSettings.h"
#include "WorkspaceTheme.h"

#include <QHash>
#include <QString>

#include <optional>

// The user's preferences as the state object publishes them, with their rules: the steps of the
// terminal font size, what a size read from a file may be, and how settings.json is read (in
// its current and its older form) and written.
struct Preferences
{
    static constexpr double defaultFontSize = 12;
    // The range of the font size steps; a size set directly is not held to it.
    static constexpr double minimumFontSize = 8;
    static constexpr double maximumFontSize = 32;
    // A size read from a file above this is clamped: no screen shows a larger terminal font.
    static constexpr double largestLoadedFontSize = 200;

    bool confirmCloseTab = true;
    bool enableSyntaxHighlighting = true;
    bool enableAutosuggestions = true;
    bool inheritTabHistory = true;
    double terminalFontSize = defaultFontSize;
    WorkspaceTheme theme = WorkspaceTheme::cyberCanvas;

    bool operator==(const Preferences&) const = default;

    // One point up or down, never past the range of the steps.
    static double largerFontSize(double size);
    static double smallerFontSize(double size);
    // A size read from settings.json or a backup: none below the smallest step (or not a
    // number), and never above largestLoadedFontSize.
    static std::optional<double> loadedFontSize(double size);

    // The record settings.json keeps.
    AppSettings toSettings() const;
    // What a settings.json in the current form gives: what it leaves out takes its default, and
    // so does a font size it may not have.
    static Preferences fromSettings(const AppSettings& settings);
    // These preferences with the flags of a settings.json in the older form; a flag the file
    // does not name keeps its value.
    Preferences withOlderForm(const QHash<QString, bool>& flags) const;
};
