#pragma once

#include "SavedLayout.h"
#include "Workspace.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// The backup document: windows, saved layouts and preferences, optionally with the text of
// every tab's command history keyed by the tab's upper-case id. It carries no theme. Reading is
// as strict as the state files: a missing required key or a wrong type anywhere refuses the
// whole document.
struct AppExportData
{
    QString appVersion;
    std::optional<QList<Workspace>> workspaces;
    QList<SavedLayout> savedLayouts;
    bool confirmCloseTab = true;
    bool enableSyntaxHighlighting = true;
    bool enableAutosuggestions = true;
    std::optional<bool> inheritTabHistory;
    std::optional<double> terminalFontSize;
    std::optional<QMap<QString, QString>> tabHistories;

    // Pretty-printed UTF-8 JSON, keys in field order, absent optionals left out.
    QByteArray encode() const;
    static std::optional<AppExportData> decode(const QByteArray& bytes);
};
