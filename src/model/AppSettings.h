#pragma once

#include "WorkspaceTheme.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// The preferences record of settings.json.
struct AppSettings
{
    bool confirmCloseTab = true;
    bool enableSyntaxHighlighting = true;
    bool enableAutosuggestions = true;
    std::optional<bool> inheritTabHistory;
    double terminalFontSize = 12;
    std::optional<WorkspaceTheme> theme;

    bool operator==(const AppSettings&) const = default;

    // One line of JSON with all six keys, in field order.
    QByteArray encode() const;
    // The current form: three required Booleans, a required finite number and two optionals
    // (missing or null means absent); an unknown theme name or any wrong type gives none.
    static std::optional<AppSettings> decode(const QByteArray& bytes);
    // The older form: one flat object whose values are all Booleans; anything else gives none.
    static std::optional<QHash<QString, bool>> decodeOlderForm(const QByteArray& bytes);
};
