#pragma once

#include "ThemePalette.h"
#include "WindowHeaderLayout.h"
#include "Workspace.h"

#include <QHash>
#include <QWidget>
#include <QSet>
#include <QUuid>

#include <optional>

class QPushButton;
class WindowTabButton;
class WorkspaceManager;

// The tab strip of a window header: one button per tab in order, then "[ + ]". When the header
// has no room the tabs scroll sideways a whole tab at a time (wheel or the marks at the cut
// edges), "[ + ]" stays at the strip's end, always reachable, and a tab cut by the edge shows its
// label elided. The active tab (or the one being renamed) is kept in view until the user scrolls.
// Tab buttons are kept by tab id and updated in place.
class WindowTabStrip : public QWidget
{
    Q_OBJECT

public:
    WindowTabStrip(WorkspaceManager& manager, QWidget* parent = nullptr);

    void setWorkspace(const Workspace& workspace, bool windowFocused, const QSet<QUuid>& runningTabIds,
                      const ThemePalette& palette);
    std::optional<QUuid> editingTabId() const { return m_editingTabId; }
    QList<WindowTabButton*> tabButtons() const;
    QPushButton* addButton() const { return m_addButton; }
    // The marks shown at the strip's cut edges while tabs are scrolled out of view there.
    QPushButton* earlierMark() const { return m_earlier; }
    QPushButton* laterMark() const { return m_later; }
    // The tabs' widths, which tab to keep in view and the scroll position, for the header layout.
    WindowHeaderLayout::TabRow tabRow() const;
    // Scrolls by whole tabs: negative towards the first tab.
    void scrollTabs(int steps);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void renamingChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    WindowTabButton* buttonFor(const QUuid& tabId);
    void startRename(QUuid tabId);
    void commitRename(QUuid tabId, const QString& draft);
    QPushButton* makeStripButton(const QString& text, const QString& tooltip);
    void placeParts();
    // The tab kept in view: the one being renamed, else the one the window shows.
    std::optional<QUuid> keptTabId() const;
    void endRename(QUuid tabId);

    WorkspaceManager& m_manager;
    Workspace m_workspace;
    QPushButton* m_addButton;
    QPushButton* m_earlier;
    QPushButton* m_later;
    QHash<QUuid, WindowTabButton*> m_buttons;
    std::optional<QUuid> m_editingTabId;
    int m_firstTab = 0;
    // Cleared when the user scrolls; set again when the kept tab or the list of tabs changes.
    bool m_followKeptTab = true;
    std::optional<QUuid> m_followedTabId;
    int m_followedTabCount = 0;
};
