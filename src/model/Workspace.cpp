/*
 * Builds a window with defaults for its tabs, finds its active tab, and writes frames only through
 * FrameLimits.
 */
#include "Workspace.h"

#include "AppPaths.h"
#include "FrameLimits.h"

Workspace::Workspace(const QUuid& id, const QString& name, double x, double y, double width,
                     double height, bool isMinimized, bool isMaximized, const QList<TabItem>& tabs,
                     const std::optional<QUuid>& activeTabId)
    : id(id),
      name(name),
      x(x),
      y(y),
      width(width),
      height(height),
      isMinimized(isMinimized),
      isMaximized(isMaximized),
      tabs(tabs),
      activeTabId(activeTabId)
{
    // Each construction with no tabs makes a tab with a fresh id, and so with its own default
    // history path.
    if (this->tabs.isEmpty())
        this->tabs.append(TabItem(QUuid::createUuid(), "Tab 1", AppPaths::homeDirectory()));
    // An id that is given is kept even if no tab has it; activeTab then falls back to the first
    // tab.
    if (!this->activeTabId)
        this->activeTabId = this->tabs.first().id;
}

std::optional<TabItem> Workspace::activeTab() const
{
    if (activeTabId) {
        for (const TabItem& tab : tabs) {
            if (tab.id == *activeTabId)
                return tab;
        }
    }
    // An empty tabs list gives none. It can come from default construction or from a later change
    // to tabs.
    if (tabs.isEmpty())
        return std::nullopt;
    return tabs.first();
}

void Workspace::setFrame(const QRectF& frame)
{
    const QRectF limited = FrameLimits::frame(frame);
    x = limited.x();
    y = limited.y();
    width = limited.width();
    height = limited.height();
}
