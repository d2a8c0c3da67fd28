#pragma once

#include "ThemePalette.h"
#include "Workspace.h"

#include <QHash>
#include <QWidget>
#include <QSet>
#include <QUuid>

#include <optional>

class QHBoxLayout;
class QPushButton;
class QScrollArea;
class WindowTabButton;
class WorkspaceManager;

// The tab strip of a window header: one button per tab in order, then "[ + ]". When the header
// has no room the tabs scroll sideways and "[ + ]" stays at the strip's end, always reachable;
// the active tab is scrolled into view. Tab buttons are kept by tab id and updated in place.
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
    QScrollArea* tabArea() const { return m_scroll; }

    // The tabs' scrolling part keeps at least this width before the rest of the header gives way.
    static constexpr int minimumTabAreaWidth = 40;
    QSize sizeHint() const override;
    // Room for the minimum tab area and "[ + ]".
    QSize minimumSizeHint() const override;
    // "[ + ]" alone: narrower than this the strip cannot be.
    int floorWidth() const;

signals:
    void renamingChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    WindowTabButton* buttonFor(const QUuid& tabId);
    void startRename(QUuid tabId);
    void commitRename(QUuid tabId, const QString& draft);
    int tabsWidth() const;
    void placeParts();
    void showActiveTab();
    WindowTabButton* activeButton() const;
    void endRename(QUuid tabId);

    WorkspaceManager& m_manager;
    Workspace m_workspace;
    QScrollArea* m_scroll;
    QWidget* m_row;
    QHBoxLayout* m_layout;
    QPushButton* m_addButton;
    QHash<QUuid, WindowTabButton*> m_buttons;
    std::optional<QUuid> m_editingTabId;
};
