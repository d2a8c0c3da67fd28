#pragma once

#include <QString>
#include <QUuid>

#include <optional>

// One terminal tab of a workspace window: its identity, label, start directory and history file.
struct TabItem
{
    QUuid id;
    QString title;
    QString workingDirectory;
    QString customHistoryPath;

    TabItem() = default;
    // Without a history path the tab gets its own file in ~/.tarnwick/history.
    TabItem(const QUuid& id, const QString& title, const QString& workingDirectory,
            const std::optional<QString>& customHistoryPath = std::nullopt);

    bool operator==(const TabItem&) const = default;
};
