#include "SettingsSheetPresenter.h"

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
        if (SettingsSheetView* sheet = std::exchange(m_sheet, nullptr))
            sheet->reject();
        return;
    }
    if (m_sheet)
        return;
    auto* sheet = new SettingsSheetView(m_manager, m_window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        if (m_sheet == sheet)
            m_sheet = nullptr;
        if (m_manager.showSettingsSheet())
            m_manager.setShowSettingsSheet(false);
    });
    m_sheet = sheet;
    // Not window-modal, so the menu bar still takes the mouse; the canvas behind it stays drawn
    // but takes no input while the flag is set.
    sheet->show();
}
