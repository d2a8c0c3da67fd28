#pragma once

#include "WorkspaceManager.h"

#include <QDialog>
#include <QHash>
#include <QMap>
#include <QPointer>

#include <optional>

class PreferenceToggle;
#include <QFileDialog>
class QLabel;
#include <QMessageBox>
class QPushButton;
class QVBoxLayout;

// The preferences sheet: shell enhancements, close confirmation, history inheritance, terminal
// font size and theme, plus the configuration backup section. It keeps no copy of the
// preferences: every control writes the state object at once, and every control follows the
// state object when a value changes elsewhere while the sheet is open.
class SettingsSheetView : public QDialog
{
    Q_OBJECT

public:
    enum class Toggle { syntaxHighlighting, autosuggestions, confirmClose, inheritHistory };

    static constexpr int sheetWidth = 480;

    SettingsSheetView(WorkspaceManager& manager, QWidget* parent = nullptr);

    PreferenceToggle* toggle(Toggle which) const { return m_toggles.value(which); }
    QPushButton* closeButton() const { return m_closeButton; }
    QPushButton* doneButton() const { return m_doneButton; }
    QPushButton* fontMinusButton() const { return m_fontMinus; }
    QPushButton* fontSizeButton() const { return m_fontSize; }
    QPushButton* fontPlusButton() const { return m_fontPlus; }
    QPushButton* themeButton(WorkspaceTheme theme) const { return m_themeButtons.value(theme); }
    QLabel* themeSubtitle() const { return m_themeSubtitle; }
    PreferenceToggle* includeHistoriesToggle() const { return m_includeHistories; }
    QPushButton* exportButton() const { return m_exportButton; }
    QPushButton* importButton() const { return m_importButton; }
    QPushButton* wipeButton() const { return m_wipeButton; }
    QLabel* statusLabel() const { return m_statusLabel; }

    // The backup flows, as the Export and Import buttons run them; each ends in the status line.
    void exportConfig();
    void importConfig();
    QString statusMessage() const { return m_statusMessage; }
    const std::optional<QByteArray>& pendingImportData() const { return m_pendingImportData; }
    QFileDialog* filePanel() const { return m_filePanel; }
    QMessageBox* replaceConfirmAlert() const { return m_replaceAlert; }
    QMessageBox* importHistoryAlert() const { return m_historyAlert; }
    QMessageBox* cleanSlateAlert() const { return m_cleanSlateAlert; }
    static QString replaceConfirmMessage(qsizetype windowCount);
    static QString restoredMessage(qsizetype windowCount, const QString& suffix);

    // The size as the sheet shows it: whole points, fraction dropped, e.g. "12pt".
    static QString fontSizeText(double pointSize);
    // The short name on a theme's button.
    static QString themeButtonText(WorkspaceTheme theme);

private:
    QWidget* buildHeader();
    QWidget* buildSettingsSection();
    QWidget* buildFontSizeRow();
    QWidget* buildThemeRow();
    QWidget* buildBackupSection();
    QWidget* buildFooter();
    QWidget* buildDivider();
    PreferenceToggle* addToggle(QVBoxLayout* layout, Toggle which, const QString& title, const QString& subtitle);
    void writeToggle(Toggle which, bool value);
    void showPreferences();
    void showFontSize();
    void showTheme();
    void reserveThemeDescriptionHeight();
    void fitHeight();
    void setStatusMessage(const QString& text);
    QFileDialog* makeFilePanel(const QString& title);
    void writeExport(const QString& path, const QByteArray& bytes, const QStringList& historiesLeftOut);
    void readImport(const QString& path);
    void runImport(bool restoreHistories, const QString& suffix);
    void showReplaceConfirmAlert();
    void showImportHistoryAlert();
    void showCleanSlateAlert();

    WorkspaceManager& m_manager;
    QMap<Toggle, PreferenceToggle*> m_toggles;
    QPushButton* m_closeButton = nullptr;
    QPushButton* m_doneButton = nullptr;
    QPushButton* m_fontMinus = nullptr;
    QPushButton* m_fontSize = nullptr;
    QPushButton* m_fontPlus = nullptr;
    QHash<WorkspaceTheme, QPushButton*> m_themeButtons;
    QLabel* m_themeSubtitle = nullptr;
    PreferenceToggle* m_includeHistories = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_wipeButton = nullptr;
    QLabel* m_statusLabel = nullptr;
    QString m_statusMessage;
    std::optional<QByteArray> m_pendingImportData;
    QPointer<QFileDialog> m_filePanel;
    QPointer<QMessageBox> m_replaceAlert;
    QPointer<QMessageBox> m_historyAlert;
    QPointer<QMessageBox> m_cleanSlateAlert;
};
