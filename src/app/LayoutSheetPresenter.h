#pragma once

#include "LayoutNameSheet.h"
#include "WorkspaceManager.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

class QWidget;

// Shows the save-layout sheet while the state object asks for it and the rename sheet while it
// holds a layout to rename, and keeps each sheet and its flag in step: the sheet opens when the
// flag is raised, a confirmed non-blank name is saved or set, and a sheet that goes away by any
// road lowers its flag, so terminals may take the keyboard again.
class LayoutSheetPresenter : public QObject
{
    Q_OBJECT

public:
    LayoutSheetPresenter(WorkspaceManager& manager, QWidget* window);

    LayoutNameSheet* saveSheet() const { return m_saveSheet; }
    LayoutNameSheet* renameSheet() const { return m_renameSheet; }

private:
    void syncSaveSheet();
    void syncRenameSheet();
    void finishSave(LayoutNameSheet* sheet, int result);
    void finishRename(LayoutNameSheet* sheet, const QUuid& layoutId, int result);
    LayoutNameSheet* openSheet(LayoutNameSheet::Mode mode, const QString& initialName);

    WorkspaceManager& m_manager;
    QPointer<QWidget> m_window;
    QPointer<LayoutNameSheet> m_saveSheet;
    QPointer<LayoutNameSheet> m_renameSheet;
    QUuid m_renamingLayoutId;
};
