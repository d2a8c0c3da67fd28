#include "HelpGuidePresenter.h"

#include "DialogTeardown.h"
#include "HelpGuideSheetView.h"

HelpGuidePresenter::HelpGuidePresenter(WorkspaceManager& manager, QWidget* window)
    : QObject(window), m_manager(manager), m_window(window)
{
    connect(&manager, &WorkspaceManager::showHelpSheetChanged, this, &HelpGuidePresenter::syncGuide);
    syncGuide();
}

void HelpGuidePresenter::syncGuide()
{
    if (!m_manager.showHelpSheet()) {
        // Forgotten first, so its closing leaves the lowered flag alone.
        if (HelpGuideSheetView* guide = std::exchange(m_guide, nullptr))
            DialogTeardown::closeInnermostFirst(guide);
        return;
    }
    if (m_guide)
        return;
    auto* guide = new HelpGuideSheetView(m_manager.storageDirectory(), m_window);
    guide->setAttribute(Qt::WA_DeleteOnClose);
    connect(guide, &QDialog::finished, this, [this, guide] {
        if (m_guide != guide)
            return;
        m_guide = nullptr;
        m_manager.setShowHelpSheet(false);
    });
    m_guide = guide;
    // Not window-modal, so the menu bar still takes the mouse; the canvas refuses input meanwhile.
    guide->show();
}
