#pragma once

#include "ThemePalette.h"
#include "Workspace.h"

#include <QHash>
#include <QScrollArea>
#include <QSet>
#include <QUuid>

#include <optional>

class QHBoxLayout;
class QPushButton;
class WindowTabButton;
class WorkspaceManager;

// The tab strip of a window header: one button per tab in order, then "[ + ]". Scrolls sideways
// when the header has no room; tab buttons are kept by tab id and updated in place.
class WindowTabStrip : public QScrollArea
{
    Q_OBJECT

public:
    WindowTabStrip(WorkspaceManager& manager, QWidget* parent = nullptr);

    void setWorkspace(const Workspace& workspace, bool windowFocused, const QSet<QUuid>& runningTabIds,
                      const ThemePalette& palette);
    std::optional<QUuid> editingTabId() const { return m_editingTabId; }
    QList<WindowTabButton*> tabButtons() const;
    QPushButton* addButton() const { return m_addButton; }

signals:
    void renamingChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowTabButton* buttonFor(const QUuid& tabId);
    void startRename(QUuid tabId);
    void commitRename(QUuid tabId, const QString& draft);
    void endRename(QUuid tabId);

    WorkspaceManager& m_manager;
    Workspace m_workspace;
    QWidget* m_row;
    QHBoxLayout* m_layout;
    QPushButton* m_addButton;
    QHash<QUuid, WindowTabButton*> m_buttons;
    std::optional<QUuid> m_editingTabId;
};
