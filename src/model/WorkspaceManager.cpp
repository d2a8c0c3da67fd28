#include "WorkspaceManager.h"

#include "AppPaths.h"
#include "RecordJson.h"
#include "SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <cmath>

WorkspaceManager::WorkspaceManager(TerminalSessionInterface& terminals, const Options& options,
                                   QObject* parent)
    : QObject(parent), m_terminals(terminals), m_pollIntervalMs(options.pollIntervalMs)
{
    const bool defaultStorage = options.storageDirectory.isEmpty();
    m_storageDirectory = defaultStorage ? AppPaths::defaultStorageDirectory()
                                        : QDir::cleanPath(options.storageDirectory);
    QDir().mkpath(m_storageDirectory);
    m_stateFileURL = m_storageDirectory + "/state.json";
    m_layoutsFileURL = m_storageDirectory + "/layouts.json";
    m_settingsFileURL = m_storageDirectory + "/settings.json";

    loadState();
    loadLayouts();
    loadSettings();

    if (options.userDefaults) {
        checkForPriorSession(*options.userDefaults);
    } else if (defaultStorage) {
        QSettings userDefaults(QStringLiteral("Tarnwick"), QStringLiteral("Tarnwick"));
        checkForPriorSession(userDefaults);
    }

    if (m_workspaces.isEmpty())
        createWorkspace(QStringLiteral("Workspace 1"));
    if (options.startPolling)
        startProcessPolling();
}

WorkspaceManager::~WorkspaceManager() = default;

// ---- Published fields -----------------------------------------------------------------------

template <typename T, typename Signal>
void WorkspaceManager::publish(T& field, const T& value, Signal changed)
{
    field = value;
    emit(this->*changed)();
}

void WorkspaceManager::setWorkspaces(const QList<Workspace>& workspaces)
{
    publish(m_workspaces, workspaces, &WorkspaceManager::workspacesChanged);
}

void WorkspaceManager::setFocusedWorkspaceId(const std::optional<QUuid>& id)
{
    publish(m_focusedWorkspaceId, id, &WorkspaceManager::focusedWorkspaceIdChanged);
}

void WorkspaceManager::setIsTiled(bool value)
{
    publish(m_isTiled, value, &WorkspaceManager::isTiledChanged);
}

void WorkspaceManager::setIsFitted(bool value)
{
    publish(m_isFitted, value, &WorkspaceManager::isFittedChanged);
}

void WorkspaceManager::setShowTileModal(bool value)
{
    publish(m_showTileModal, value, &WorkspaceManager::showTileModalChanged);
}

void WorkspaceManager::setShowSaveLayoutSheet(bool value)
{
    publish(m_showSaveLayoutSheet, value, &WorkspaceManager::showSaveLayoutSheetChanged);
}

void WorkspaceManager::setSavedLayouts(const QList<SavedLayout>& layouts)
{
    publish(m_savedLayouts, layouts, &WorkspaceManager::savedLayoutsChanged);
}

void WorkspaceManager::setConfirmCloseTab(bool value)
{
    publish(m_confirmCloseTab, value, &WorkspaceManager::confirmCloseTabChanged);
}

void WorkspaceManager::setPendingTabClose(const std::optional<PendingTabClose>& value)
{
    publish(m_pendingTabClose, value, &WorkspaceManager::pendingTabCloseChanged);
}

void WorkspaceManager::setPendingWorkspaceClose(const std::optional<PendingWorkspaceClose>& value)
{
    publish(m_pendingWorkspaceClose, value, &WorkspaceManager::pendingWorkspaceCloseChanged);
}

void WorkspaceManager::setEnableSyntaxHighlighting(bool value)
{
    publish(m_enableSyntaxHighlighting, value, &WorkspaceManager::enableSyntaxHighlightingChanged);
}

void WorkspaceManager::setEnableAutosuggestions(bool value)
{
    publish(m_enableAutosuggestions, value, &WorkspaceManager::enableAutosuggestionsChanged);
}

void WorkspaceManager::setInheritTabHistory(bool value)
{
    publish(m_inheritTabHistory, value, &WorkspaceManager::inheritTabHistoryChanged);
}

void WorkspaceManager::setShowSettingsSheet(bool value)
{
    publish(m_showSettingsSheet, value, &WorkspaceManager::showSettingsSheetChanged);
}

void WorkspaceManager::setShowHelpSheet(bool value)
{
    publish(m_showHelpSheet, value, &WorkspaceManager::showHelpSheetChanged);
}

bool WorkspaceManager::hasActiveModal() const
{
    return m_showPriorDataPrompt || m_showSettingsSheet || m_showHelpSheet || m_showSaveLayoutSheet
           || m_layoutToRename.has_value() || m_pendingTabClose.has_value()
           || m_pendingWorkspaceClose.has_value();
}

void WorkspaceManager::setRunningTabIds(const QSet<QUuid>& ids)
{
    publish(m_runningTabIds, ids, &WorkspaceManager::runningTabIdsChanged);
}

void WorkspaceManager::setForegroundProcessNames(const QHash<QUuid, QString>& names)
{
    publish(m_foregroundProcessNames, names, &WorkspaceManager::foregroundProcessNamesChanged);
}

void WorkspaceManager::setLayoutToRename(const std::optional<SavedLayout>& layout)
{
    publish(m_layoutToRename, layout, &WorkspaceManager::layoutToRenameChanged);
}

void WorkspaceManager::setTerminalFontSize(double size)
{
    publish(m_terminalFontSize, size, &WorkspaceManager::terminalFontSizeChanged);
}

void WorkspaceManager::setActiveTheme(WorkspaceTheme theme)
{
    publish(m_activeTheme, theme, &WorkspaceManager::activeThemeChanged);
}

void WorkspaceManager::setShowPriorDataPrompt(bool value)
{
    publish(m_showPriorDataPrompt, value, &WorkspaceManager::showPriorDataPromptChanged);
}

// ---- Existing-session check -----------------------------------------------------------------

void WorkspaceManager::checkForPriorSession(QSettings& userDefaults)
{
    const bool nothingToResume = m_workspaces.isEmpty() && m_savedLayouts.isEmpty();
    const QVariant answered = userDefaults.value(lastPromptedVersionKey);
    const bool answeredThisVersion = answered.isValid() && answered.toString() == currentAppVersion;
    if ((nothingToResume && historyFileCount() == 0) || answeredThisVersion) {
        userDefaults.setValue(lastPromptedVersionKey, currentAppVersion);
        userDefaults.sync();
        return;
    }
    setShowPriorDataPrompt(true);
}

int WorkspaceManager::historyFileCount()
{
    const QDir historyDirectory(AppPaths::historyDirectory());
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    return int(historyDirectory.entryList({QStringLiteral("*.zsh_history")}, everything).size());
}

// ---- Preferences ----------------------------------------------------------------------------

void WorkspaceManager::increaseFontSize()
{
    setFontSize(std::min(m_terminalFontSize + 1, maximumTerminalFontSize));
}

void WorkspaceManager::decreaseFontSize()
{
    setFontSize(std::max(m_terminalFontSize - 1, minimumTerminalFontSize));
}

void WorkspaceManager::resetFontSize()
{
    setFontSize(defaultTerminalFontSize);
}

void WorkspaceManager::setFontSize(double size)
{
    // No bounds by design, but a size that is not a number would make settings.json unreadable.
    if (!std::isfinite(size))
        return;
    setTerminalFontSize(size);
    m_terminals.updateFontSize(size);
    saveSettings();
}

void WorkspaceManager::setTheme(WorkspaceTheme theme)
{
    setActiveTheme(theme);
    m_terminals.updateTheme(theme);
    saveSettings();
}

void WorkspaceManager::saveSettings()
{
    AppSettings settings;
    settings.confirmCloseTab = m_confirmCloseTab;
    settings.enableSyntaxHighlighting = m_enableSyntaxHighlighting;
    settings.enableAutosuggestions = m_enableAutosuggestions;
    settings.inheritTabHistory = m_inheritTabHistory;
    settings.terminalFontSize = m_terminalFontSize;
    settings.theme = m_activeTheme;
    writeFile(m_settingsFileURL, settings.encode());
}

void WorkspaceManager::loadSettings()
{
    const SafeFile::ReadResult file = SafeFile::read(m_settingsFileURL);
    if (file.status != SafeFile::ReadStatus::Read) {
        if (file.status == SafeFile::ReadStatus::Unreadable)
            setAsideUnreadable(m_settingsFileURL);
        m_terminals.updateTheme(m_activeTheme);
        return;
    }
    if (const auto settings = AppSettings::decode(file.bytes)) {
        applySettings(*settings);
    } else if (const auto olderForm = AppSettings::decodeOlderForm(file.bytes)) {
        applyOlderSettings(*olderForm);
    } else {
        setAsideUnreadable(m_settingsFileURL);
    }
}

void WorkspaceManager::applySettings(const AppSettings& settings)
{
    setConfirmCloseTab(settings.confirmCloseTab);
    setEnableSyntaxHighlighting(settings.enableSyntaxHighlighting);
    setEnableAutosuggestions(settings.enableAutosuggestions);
    setInheritTabHistory(settings.inheritTabHistory.value_or(true));
    const double size = settings.terminalFontSize;
    setTerminalFontSize(size >= minimumTerminalFontSize ? std::min(size, largestLoadedFontSize)
                                                        : defaultTerminalFontSize);
    setActiveTheme(settings.theme.value_or(WorkspaceTheme::cyberCanvas));
    m_terminals.setCurrentFontSize(m_terminalFontSize);
    m_terminals.updateTheme(m_activeTheme);
}

void WorkspaceManager::applyOlderSettings(const QHash<QString, bool>& values)
{
    const auto apply = [&](const QString& key, void (WorkspaceManager::*setter)(bool)) {
        if (values.contains(key))
            (this->*setter)(values.value(key));
    };
    apply(QStringLiteral("confirmCloseTab"), &WorkspaceManager::setConfirmCloseTab);
    apply(QStringLiteral("enableSyntaxHighlighting"), &WorkspaceManager::setEnableSyntaxHighlighting);
    apply(QStringLiteral("enableAutosuggestions"), &WorkspaceManager::setEnableAutosuggestions);
    apply(QStringLiteral("inheritTabHistory"), &WorkspaceManager::setInheritTabHistory);
}

// ---- Workspaces -----------------------------------------------------------------------------

void WorkspaceManager::createWorkspace(const QString& name)
{
    const double offset = 20 + 30 * double(m_workspaces.size() % 6);
    const TabItem tab(QUuid::createUuid(), QStringLiteral("Tab 1"), AppPaths::homeDirectory());
    QList<Workspace> workspaces = m_workspaces;
    workspaces.append(Workspace(QUuid::createUuid(), name, offset, offset, 700, 460, false, false,
                                {tab}, tab.id));
    setWorkspaces(workspaces);
    setFocusedWorkspaceId(workspaces.last().id);
    setIsTiled(false);
    setIsFitted(false);
    saveState();
    focusActiveTerminal();
}

void WorkspaceManager::focusActiveTerminal()
{
    if (hasActiveModal() || !m_focusedWorkspaceId)
        return;
    const auto focused = std::find_if(m_workspaces.cbegin(), m_workspaces.cend(),
                                      [&](const Workspace& w) { return w.id == *m_focusedWorkspaceId; });
    if (focused == m_workspaces.cend() || focused->isMinimized)
        return;
    const std::optional<TabItem> tab = focused->activeTab();
    m_terminals.focusTerminal(tab ? std::optional<QUuid>(tab->id) : std::nullopt);
}

// ---- Process polling ------------------------------------------------------------------------

void WorkspaceManager::startProcessPolling()
{
    delete m_processPollTimer;
    m_processPollTimer = new QTimer(this);
    m_processPollTimer->setInterval(m_pollIntervalMs);
    // Each fire only queues the poll, so a poll never runs inside the timer's own callback.
    connect(m_processPollTimer, &QTimer::timeout, this, [this] {
        QTimer::singleShot(0, this, &WorkspaceManager::pollRunningProcesses);
    });
    m_processPollTimer->start();
}

void WorkspaceManager::pollRunningProcesses()
{
}

// ---- Files ----------------------------------------------------------------------------------

void WorkspaceManager::saveState()
{
    writeFile(m_stateFileURL, RecordJson::encodeWorkspaces(m_workspaces));
}

void WorkspaceManager::saveLayouts()
{
    writeFile(m_layoutsFileURL, RecordJson::encodeLayouts(m_savedLayouts));
}

void WorkspaceManager::loadState()
{
    const SafeFile::ReadResult file = SafeFile::read(m_stateFileURL);
    if (file.status == SafeFile::ReadStatus::Missing)
        return;
    auto workspaces = file.status == SafeFile::ReadStatus::Read
                          ? RecordJson::decodeWorkspaces(file.bytes)
                          : std::nullopt;
    if (!workspaces) {
        setAsideUnreadable(m_stateFileURL);
        return;
    }
    // Tabs of older versions were titled after the shell; they get their position instead.
    for (Workspace& workspace : *workspaces) {
        for (qsizetype i = 0; i < workspace.tabs.size(); ++i) {
            if (workspace.tabs[i].title.toLower() == QLatin1String("zsh"))
                workspace.tabs[i].title = QStringLiteral("Tab %1").arg(i + 1);
        }
    }
    setWorkspaces(*workspaces);
    const auto lastShown = std::find_if(workspaces->crbegin(), workspaces->crend(),
                                        [](const Workspace& w) { return !w.isMinimized; });
    setFocusedWorkspaceId(lastShown == workspaces->crend() ? std::nullopt
                                                           : std::optional<QUuid>(lastShown->id));
}

void WorkspaceManager::loadLayouts()
{
    const SafeFile::ReadResult file = SafeFile::read(m_layoutsFileURL);
    if (file.status == SafeFile::ReadStatus::Missing)
        return;
    const auto layouts = file.status == SafeFile::ReadStatus::Read
                             ? RecordJson::decodeLayouts(file.bytes)
                             : std::nullopt;
    if (!layouts) {
        setAsideUnreadable(m_layoutsFileURL);
        return;
    }
    setSavedLayouts(*layouts);
}

bool WorkspaceManager::writeFile(const QString& path, const QByteArray& bytes)
{
    QString error;
    if (SafeFile::writeAtomically(path, bytes, 0644, &error))
        return true;
    reportStorageProblem(QStringLiteral("Could not save %1 (%2).").arg(path, error));
    return false;
}

void WorkspaceManager::setAsideUnreadable(const QString& path)
{
    const QString asidePath = SafeFile::setAside(path);
    const QString name = QFileInfo(path).fileName();
    reportStorageProblem(asidePath.isEmpty()
                             ? QStringLiteral("%1 could not be read; it was left as it is.").arg(path)
                             : QStringLiteral("%1 could not be read; it was kept as %2.").arg(name, asidePath));
}

void WorkspaceManager::reportStorageProblem(const QString& message)
{
    m_storageProblems.append(message);
    emit storageProblem(message);
}
