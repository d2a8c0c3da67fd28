/*
 * Turns the manager's pending close requests into warning alerts, at most one for a tab and one
 * for a workspace, held in m_tabAlert and m_workspaceAlert. A change of a pending record makes the
 * matching sync method open an alert, update the open one, or reject it once the record is gone.
 * Changes to running tabs or their foreground programs refresh only the tab alert's message and
 * default button. A pressed button reads the record current at that moment and asks the manager to
 * remove the tab or workspace, and the alert's finish clears any pending record still set.
 */
#include "CloseConfirmationPresenter.h"

#include "KeyBindings.h"
#include "PlainText.h"
#include "WarningAlert.h"

#include <QMessageBox>
#include <QPushButton>

CloseConfirmationPresenter::CloseConfirmationPresenter(WorkspaceManager& manager, QWidget* window)
    : QObject(window), m_manager(manager), m_window(window)
{
    connect(&manager, &WorkspaceManager::pendingTabCloseChanged, this, &CloseConfirmationPresenter::syncTabAlert);
    connect(&manager, &WorkspaceManager::pendingWorkspaceCloseChanged, this,
            &CloseConfirmationPresenter::syncWorkspaceAlert);
    // Whether a program runs changes the tab message and which button Return presses, so an open
    // alert is refreshed; with no alert refreshTabAlert returns at once.
    for (const auto changed : {&WorkspaceManager::runningTabIdsChanged, &WorkspaceManager::foregroundProcessNamesChanged})
        connect(&manager, changed, this, &CloseConfirmationPresenter::refreshTabAlert);
}

// Every message and the keep button name the key bound to undoing a close.
QString CloseConfirmationPresenter::undoKeys()
{
    return KeyBindings::displayText(KeyBindings::Action::UndoClose);
}

QString CloseConfirmationPresenter::tabAlertTitle(const std::optional<WorkspaceManager::PendingTabClose>& pending)
{
    return QStringLiteral("Close Tab '%1'?").arg(pending ? PlainText::singleLine(pending->title) : QString());
}

CloseConfirmationPresenter::TabCloseFacts CloseConfirmationPresenter::tabCloseFacts(
    const WorkspaceManager::PendingTabClose& pending) const
{
    TabCloseFacts facts;
    // isActiveTab stays false when no workspace has the pending id or that workspace has no active
    // tab.
    for (const Workspace& workspace : m_manager.workspaces()) {
        if (workspace.id != pending.workspaceId)
            continue;
        const std::optional<TabItem> active = workspace.activeTab();
        facts.isActiveTab = active && active->id == pending.tabId;
    }
    // A program is only named for a tab in the manager's running set.
    if (m_manager.runningTabIds().contains(pending.tabId))
        facts.runningProgram = m_manager.foregroundProcessName(pending.tabId);
    return facts;
}

QString CloseConfirmationPresenter::tabAlertMessage(const TabCloseFacts& facts)
{
    // Undo brings a tab back with a fresh shell: a program it ran is gone for good.
    if (facts.runningProgram)
        return QStringLiteral("\u26A0\uFE0F Warning: '%1' is still running in this tab and will be terminated. (You can "
                              "press %2 to bring the tab back, but not the program).")
            .arg(PlainText::singleLine(*facts.runningProgram), undoKeys());
    const QString tab = facts.isActiveTab ? QStringLiteral("the active terminal tab") : QStringLiteral("this terminal tab");
    return QStringLiteral("This will close %1. (You can press %2 to undo).").arg(tab, undoKeys());
}

QString CloseConfirmationPresenter::workspaceAlertTitle(
    const std::optional<WorkspaceManager::PendingWorkspaceClose>& pending)
{
    return QStringLiteral("Close Workspace '%1'?").arg(pending ? PlainText::singleLine(pending->name) : QString());
}

QString CloseConfirmationPresenter::workspaceAlertMessage(
    const std::optional<WorkspaceManager::PendingWorkspaceClose>& pending)
{
    const QString undo = QStringLiteral(" (You can press %1 to undo).").arg(undoKeys());
    // Running commands win over the tab count: with running commands and 3 tabs the text reads
    // "across 3 tab(s)"; without them, 2 tabs give "contains 2 open tabs" and 1 tab the plain
    // sentence; the undo hint ends each.
    if (pending && pending->hasRunning)
        return QStringLiteral("\u26A0\uFE0F Warning: This window currently has active commands running across %1 tab(s).")
                   .arg(pending->tabCount)
               + undo;
    if (pending && pending->tabCount >= 2)
        return QStringLiteral("This window contains %1 open tabs.").arg(pending->tabCount) + undo;
    return QStringLiteral("This will close the workspace window.") + undo;
}

QAbstractButton* CloseConfirmationPresenter::addButton(QMessageBox* alert, const QString& label, int role)
{
    // The role arrives as an int and is cast back to QMessageBox::ButtonRole.
    return alert->addButton(PlainText::buttonText(label), QMessageBox::ButtonRole(role));
}

void CloseConfirmationPresenter::syncTabAlert()
{
    const auto& pending = m_manager.pendingTabClose();
    if (!pending) {
        // std::exchange empties m_tabAlert before reject, so the finished handler finds no match
        // and, the record being gone, leaves the manager untouched.
        if (QMessageBox* alert = std::exchange(m_tabAlert, nullptr))
            alert->reject();
        return;
    }
    if (m_tabAlert) {
        // Another tab asked while the alert was open: the buttons act on the newest request, so
        // the alert names that one.
        m_tabAlert->setText(tabAlertTitle(pending));
        refreshTabAlert();
        return;
    }
    // Button order matters: refreshTabAlert later picks the default as the first button of the
    // reject or accept role, and each role has one button here.
    const TabCloseFacts facts = tabCloseFacts(*pending);
    QMessageBox* alert = WarningAlert::create(m_window, tabAlertTitle(pending), tabAlertMessage(facts));
    QAbstractButton* cancel = addButton(alert, QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QAbstractButton* deleting = addButton(alert, QStringLiteral("Close Tab & Delete History"), QMessageBox::DestructiveRole);
    QAbstractButton* keeping = addButton(alert, QStringLiteral("Close Tab (Keep in %1 Undo)").arg(undoKeys()),
                                         QMessageBox::AcceptRole);
    alert->setEscapeButton(cancel);
    // Return answers Cancel while a program runs; otherwise it closes the tab, keeping it for undo.
    alert->setDefaultButton(static_cast<QPushButton*>(facts.runningProgram ? cancel : keeping));
    // Buttons are told apart by pointer identity; Cancel matches neither, so it only closes the
    // alert.
    connect(alert, &QMessageBox::buttonClicked, this, [this, deleting, keeping](QAbstractButton* button) {
        // The record is read when the button is pressed, not when the alert opened.
        const auto record = m_manager.pendingTabClose();
        if (record && (button == deleting || button == keeping))
            m_manager.executeRemoveTab(record->workspaceId, record->tabId, button == deleting);
    });
    // Runs however the alert ends (a button, Escape, or a reject from syncTabAlert); the pointer
    // is only cleared if it still names this alert, and the pending record is cleared only if
    // still set, so a dismissed alert leaves no request behind.
    connect(alert, &QDialog::finished, this, [this, alert] {
        if (m_tabAlert == alert)
            m_tabAlert = nullptr;
        if (m_manager.pendingTabClose())
            m_manager.setPendingTabClose(std::nullopt);
    });
    m_tabAlert = alert;
    // open() returns at once and shows the alert modal to its window; results come only through
    // the signals connected above.
    alert->open();
}

void CloseConfirmationPresenter::refreshTabAlert()
{
    const auto& pending = m_manager.pendingTabClose();
    if (!m_tabAlert || !pending)
        return;
    const TabCloseFacts facts = tabCloseFacts(*pending);
    m_tabAlert->setInformativeText(tabAlertMessage(facts));
    // Running program: Return means Cancel; otherwise the keep-for-undo button, found as the only
    // accept-role button.
    m_tabAlert->setDefaultButton(
        firstButtonOfRole(m_tabAlert, facts.runningProgram ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
}

// Returns the first button of the role in the alert's order, or nullptr when none has it or it is
// not a push button.
QPushButton* CloseConfirmationPresenter::firstButtonOfRole(QMessageBox* alert, QMessageBox::ButtonRole role)
{
    for (QAbstractButton* button : alert->buttons()) {
        if (alert->buttonRole(button) == role)
            return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

QPushButton* CloseConfirmationPresenter::workspaceDefaultButton(QMessageBox* alert,
                                                                const WorkspaceManager::PendingWorkspaceClose& pending)
{
    // Return answers Cancel while commands run: undo brings the window back, not its programs.
    // The first of its role: Cancel, Close Workspace.
    return firstButtonOfRole(alert, pending.hasRunning ? QMessageBox::RejectRole : QMessageBox::DestructiveRole);
}

void CloseConfirmationPresenter::syncWorkspaceAlert()
{
    const auto& pending = m_manager.pendingWorkspaceClose();
    if (!pending) {
        // Same order as for the tab alert: the member is emptied before reject so the finished
        // handler does nothing more.
        if (QMessageBox* alert = std::exchange(m_workspaceAlert, nullptr))
            alert->reject();
        return;
    }
    if (m_workspaceAlert) {
        // A newer request reuses the open alert: title, message and default button follow it, and
        // the click handler reads the record when pressed.
        m_workspaceAlert->setText(workspaceAlertTitle(pending));
        m_workspaceAlert->setInformativeText(workspaceAlertMessage(pending));
        m_workspaceAlert->setDefaultButton(workspaceDefaultButton(m_workspaceAlert, *pending));
        return;
    }
    QMessageBox* alert = WarningAlert::create(m_window, workspaceAlertTitle(pending), workspaceAlertMessage(pending));
    QAbstractButton* cancel = addButton(alert, QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Both close buttons share the destructive role; Close Workspace is added first so
    // workspaceDefaultButton can find it, and it passes false to keep history.
    QAbstractButton* keeping = addButton(alert, QStringLiteral("Close Workspace"), QMessageBox::DestructiveRole);
    QAbstractButton* deleting = addButton(alert, QStringLiteral("Close & Delete History"), QMessageBox::DestructiveRole);
    alert->setEscapeButton(cancel);
    alert->setDefaultButton(workspaceDefaultButton(alert, *pending));
    connect(alert, &QMessageBox::buttonClicked, this, [this, deleting, keeping](QAbstractButton* button) {
        const auto record = m_manager.pendingWorkspaceClose();
        if (record && (button == deleting || button == keeping))
            m_manager.executeRemoveWorkspace(record->workspaceId, button == deleting);
    });
    // As for tabs: a closed alert withdraws any request still pending, whether the user cancelled
    // or the workspace was removed.
    connect(alert, &QDialog::finished, this, [this, alert] {
        if (m_workspaceAlert == alert)
            m_workspaceAlert = nullptr;
        if (m_manager.pendingWorkspaceClose())
            m_manager.setPendingWorkspaceClose(std::nullopt);
    });
    m_workspaceAlert = alert;
    alert->open();
}
