#include "LayoutSheetPresenter.h"

#include "DialogTeardown.h"

LayoutSheetPresenter::LayoutSheetPresenter(WorkspaceManager& manager, QWidget* window)
    : QObject(window), m_manager(manager), m_window(window)
{
    connect(&manager, &WorkspaceManager::showSaveLayoutSheetChanged, this, &LayoutSheetPresenter::syncSaveSheet);
    connect(&manager, &WorkspaceManager::layoutToRenameChanged, this, &LayoutSheetPresenter::syncRenameSheet);
    syncSaveSheet();
    syncRenameSheet();
}

LayoutNameSheet* LayoutSheetPresenter::openSheet(LayoutNameSheet::Mode mode, const QString& initialName)
{
    auto* sheet = new LayoutNameSheet(mode, initialName, m_window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    return sheet;
}

void LayoutSheetPresenter::syncSaveSheet()
{
    if (!m_manager.showSaveLayoutSheet()) {
        // Forgotten first, so its closing does not touch the flag that is already down.
        if (LayoutNameSheet* sheet = std::exchange(m_saveSheet, nullptr))
            DialogTeardown::closeInnermostFirst(sheet);
        return;
    }
    if (m_saveSheet)
        return;
    // Every opening proposes a fresh name from the count, whatever was typed the last time.
    LayoutNameSheet* sheet = openSheet(LayoutNameSheet::Mode::Save,
                                       LayoutNameSheet::proposedName(int(m_manager.savedLayouts().size())));
    connect(sheet, &QDialog::finished, this, [this, sheet](int result) { finishSave(sheet, result); });
    m_saveSheet = sheet;
    sheet->open();
}

void LayoutSheetPresenter::finishSave(LayoutNameSheet* sheet, int result)
{
    if (m_saveSheet != sheet)
        return;
    m_saveSheet = nullptr;
    // A blank name closes the sheet without saving; any other is stored exactly as typed.
    if (result == QDialog::Accepted && !LayoutNameSheet::isBlankName(sheet->name()))
        m_manager.saveCurrentLayout(sheet->name());
    m_manager.setShowSaveLayoutSheet(false);
}

void LayoutSheetPresenter::syncRenameSheet()
{
    const std::optional<SavedLayout>& layout = m_manager.layoutToRename();
    if (m_renameSheet && (!layout || layout->id != m_renamingLayoutId)) {
        DialogTeardown::closeInnermostFirst(std::exchange(m_renameSheet, nullptr));
    }
    if (!layout || m_renameSheet)
        return;
    // The sheet works on the layout as it was when it opened: its id and its name at that moment.
    const QUuid layoutId = layout->id;
    LayoutNameSheet* sheet = openSheet(LayoutNameSheet::Mode::Rename, layout->name);
    connect(sheet, &QDialog::finished, this,
            [this, sheet, layoutId](int result) { finishRename(sheet, layoutId, result); });
    m_renameSheet = sheet;
    m_renamingLayoutId = layoutId;
    sheet->open();
}

void LayoutSheetPresenter::finishRename(LayoutNameSheet* sheet, const QUuid& layoutId, int result)
{
    if (m_renameSheet != sheet)
        return;
    m_renameSheet = nullptr;
    if (result == QDialog::Accepted && !LayoutNameSheet::isBlankName(sheet->name()))
        m_manager.renameSavedLayout(layoutId, sheet->name());
    m_manager.setLayoutToRename(std::nullopt);
}
