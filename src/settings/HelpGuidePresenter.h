#pragma once

#include "HelpGuideSheetView.h"
#include "WorkspaceManager.h"

#include <QObject>
#include <QPointer>

class QWidget;

// Keeps the quick-start guide and the state object's flag in step: the guide opens while the flag
// is raised and closes when it is lowered, and a guide that goes away by any road lowers the flag.
class HelpGuidePresenter : public QObject
{
    Q_OBJECT

public:
    HelpGuidePresenter(WorkspaceManager& manager, QWidget* window);

    HelpGuideSheetView* guide() const { return m_guide; }

private:
    void syncGuide();

    WorkspaceManager& m_manager;
    QPointer<QWidget> m_window;
    QPointer<HelpGuideSheetView> m_guide;
};
