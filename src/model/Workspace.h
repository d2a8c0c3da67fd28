#pragma once

#include "TabItem.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>

// One floating terminal window on the canvas: frame in canvas points (origin top-left), window
// state and the tabs in strip order.
struct Workspace
{
    // The smallest frame a window is resized to or drawn at.
    static constexpr double minimumWidth = 260;
    static constexpr double minimumHeight = 160;

    QUuid id;
    QString name;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool isMinimized = false;
    bool isMaximized = false;
    QList<TabItem> tabs;
    std::optional<QUuid> activeTabId;

    // Field by field, with no defaults applied: what a reader of stored data uses.
    Workspace() = default;
    // A new window: an empty tab list becomes one "Tab 1" in the home folder, and a missing
    // active tab becomes the first tab. A given active tab id is stored unchecked.
    Workspace(const QUuid& id, const QString& name, double x, double y, double width, double height,
              bool isMinimized, bool isMaximized, const QList<TabItem>& tabs = {},
              const std::optional<QUuid>& activeTabId = std::nullopt);

    // The tab named by activeTabId, else the first tab, else none.
    std::optional<TabItem> activeTab() const;

    QRectF frame() const { return QRectF(x, y, width, height); }
    // Every frame an operation writes passes here, held within FrameLimits, so no NaN, infinity
    // or runaway value reaches the model or a file.
    void setFrame(const QRectF& frame);

    bool operator==(const Workspace&) const = default;
};
