#include "SettingsSheetPresenter.h"

#include "DialogTeardown.h"
#include "SettingsSheetView.h"

#include <QWidget>

SettingsSheetPresenter::SettingsSheetPresenter(WorkspaceManager& manager, QWidget* window)
    : QObject(window), m_manager(manager), m_window(window)
{
    connect(&manager, &WorkspaceManager::showSettingsSheetChanged, this, &SettingsSheetPresenter::sync);
    sync();
}

void SettingsSheetPresenter::sync()
{
    if (!m_manager.showSettingsSheet()) {
        // Forgotten first, so its closing leaves the lowered flag alone; a file panel or a
        // question open over it closes before it does.
        if (SettingsSheetView* sheet = std::exchange(m_sheet, nullptr))
            DialogTeardown::closeInnermostFirst(sheet);
        return;
    }
    if (m_sheet)
        return;
    auto* sheet = new SettingsSheetView(m_manager, m_window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        // A sheet that closes after a newer one opened must not close the newer one.
        if (m_sheet != sheet)
            return;
        m_sheet = nullptr;
        m_manager.setShowSettingsSheet(false);
    });
    m_sheet = sheet;
    // Not window-modal, so the menu bar still takes the mouse; the canvas behind it stays drawn
    // but takes no input while the flag is set.
    sheet->show();
}
