#pragma once

#include "WorkspaceManager.h"

#include <QObject>
#include <QPointer>

class QWidget;
#include "SettingsSheetView.h"

// Keeps the preferences sheet and the state object's showSettingsSheet flag in step: the sheet
// opens (built anew) when the flag is set, closes when it is cleared, and a sheet that goes away
// by any road (close button, Escape, Done) clears the flag.
class SettingsSheetPresenter : public QObject
{
    Q_OBJECT

public:
    SettingsSheetPresenter(WorkspaceManager& manager, QWidget* window);

    SettingsSheetView* sheet() const { return m_sheet; }

private:
    void sync();

    WorkspaceManager& m_manager;
    QPointer<QWidget> m_window;
    QPointer<SettingsSheetView> m_sheet;
};
