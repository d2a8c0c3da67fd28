#pragma once

#include "WorkspaceManager.h"

#include <QFileDialog>
#include <QFrame>
#include <QPointer>

class QPushButton;

// The card that asks, at the first launch of a version, what to do with an earlier session:
// resume it, back it up to a file and start fresh, or start fresh. It sits centred on the canvas
// while the state object's showPriorDataPrompt is set and hands each answer to the state object;
// it has no way out but an answer. Return resumes; Escape does nothing.
class PriorSessionModalView : public QFrame
{
    Q_OBJECT

public:
    static constexpr int cardWidth = 440;

    PriorSessionModalView(WorkspaceManager& manager, QWidget* canvas);

    QPushButton* resumeButton() const { return m_resume; }
    QPushButton* backupButton() const { return m_backup; }
    QPushButton* startFreshButton() const { return m_startFresh; }
    QFileDialog* backupPanel() const { return m_backupPanel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* makeChoice(const QString& icon, const QString& label, const QString& hint, const ThemeColor& accent,
                            bool strongRed);
    void sync();
    void place();
    void askForBackupFile();

    WorkspaceManager& m_manager;
    QPushButton* m_resume = nullptr;
    QPushButton* m_backup = nullptr;
    QPushButton* m_startFresh = nullptr;
    QPointer<QFileDialog> m_backupPanel;
};
