/*
 * Turns the preferences into the record kept on disk and back, and applies the font size rules. A
 * step moves one point and is clamped to the step range. A loaded size is refused below the
 * smallest step and clamped above the largest allowed. fromSettings fills what the record leaves
 * out with defaults, and withOlderForm lays only the flags a file names over a copy of an existing
 * set.
 */
#include "Preferences.h"

#include <algorithm>

double Preferences::largerFontSize(double size)
{
    // Example: 31.5 gives 32, not 32.5; a size already above the range, say 40, also comes back as
    // 32.
    return std::min(size + 1, maximumFontSize);
}

double Preferences::smallerFontSize(double size)
{
    return std::max(size - 1, minimumFontSize);
}

std::optional<double> Preferences::loadedFontSize(double size)
{
    // The test is negated so that a NaN, which compares false with everything, is refused along
    // with 7.5; 500 comes back as 200.
    if (!(size >= minimumFontSize))
        return std::nullopt;
    return std::min(size, largestLoadedFontSize);
}

AppSettings Preferences::toSettings() const
{
    AppSettings settings;
    settings.confirmCloseTab = confirmCloseTab;
    settings.enableSyntaxHighlighting = enableSyntaxHighlighting;
    settings.enableAutosuggestions = enableAutosuggestions;
    settings.inheritTabHistory = inheritTabHistory;
    settings.terminalFontSize = terminalFontSize;
    settings.theme = theme;
    return settings;
}

Preferences Preferences::fromSettings(const AppSettings& settings)
{
    Preferences preferences;
    preferences.confirmCloseTab = settings.confirmCloseTab;
    preferences.enableSyntaxHighlighting = settings.enableSyntaxHighlighting;
    preferences.enableAutosuggestions = settings.enableAutosuggestions;
    preferences.inheritTabHistory = settings.inheritTabHistory.value_or(true);
    // A refused size falls back to 12 instead of failing the whole read.
    preferences.terminalFontSize = loadedFontSize(settings.terminalFontSize).value_or(defaultFontSize);
    preferences.theme = settings.theme.value_or(WorkspaceTheme::cyberCanvas);
    return preferences;
}

Preferences Preferences::withOlderForm(const QHash<QString, bool>& flags) const
{
    Preferences preferences = *this;
    // The member pointer lets one lambda set any of the four flags; a key the hash lacks leaves
    // the copied value as it was.
    const auto take = [&](const QString& key, bool Preferences::*flag) {
        if (flags.contains(key))
            preferences.*flag = flags.value(key);
    };
    take(QStringLiteral("confirmCloseTab"), &Preferences::confirmCloseTab);
    take(QStringLiteral("enableSyntaxHighlighting"), &Preferences::enableSyntaxHighlighting);
    take(QStringLiteral("enableAutosuggestions"), &Preferences::enableAutosuggestions);
    take(QStringLiteral("inheritTabHistory"), &Preferences::inheritTabHistory);
    return preferences;
}
