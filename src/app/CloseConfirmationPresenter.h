#pragma once

#include "WorkspaceManager.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>

class QAbstractButton;

class QWidget;

// Shows the two close confirmations while the state object holds a pending tab or window close,
// and keeps each alert and its record in step: the alert opens when the record is set, a button
// runs the close it names, and an alert that goes away by any road clears its record.
class CloseConfirmationPresenter : public QObject
{
    Q_OBJECT

public:
    CloseConfirmationPresenter(WorkspaceManager& manager, QWidget* window);

    QMessageBox* tabAlert() const { return m_tabAlert; }
    QMessageBox* workspaceAlert() const { return m_workspaceAlert; }

    static QString tabAlertTitle(const std::optional<WorkspaceManager::PendingTabClose>& pending);
    // What the tab's close ends: a running program is named, and Return then answers Cancel.
    struct TabCloseFacts
    {
        bool isActiveTab = true;
        std::optional<QString> runningProgram;
    };
    TabCloseFacts tabCloseFacts(const WorkspaceManager::PendingTabClose& pending) const;
    static QString tabAlertMessage(const TabCloseFacts& facts);
    static QString workspaceAlertTitle(const std::optional<WorkspaceManager::PendingWorkspaceClose>& pending);
    static QString workspaceAlertMessage(const std::optional<WorkspaceManager::PendingWorkspaceClose>& pending);

private:
    void syncTabAlert();
    // The message and the default answer follow the tab's program while the alert is open.
    void refreshTabAlert();
    void syncWorkspaceAlert();
    static QPushButton* firstButtonOfRole(QMessageBox* alert, QMessageBox::ButtonRole role);
    static QPushButton* workspaceDefaultButton(QMessageBox* alert, const WorkspaceManager::PendingWorkspaceClose& pending);
    QAbstractButton* addButton(QMessageBox* alert, const QString& label, int role);
    static QString undoKeys();

    WorkspaceManager& m_manager;
    QPointer<QWidget> m_window;
    QPointer<QMessageBox> m_tabAlert;
    QPointer<QMessageBox> m_workspaceAlert;
};
