#pragma once

#include "WorkspaceManager.h"

#include <QDialog>
#include <QHash>
#include <QMap>

class PreferenceToggle;
class QLabel;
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
    void fitHeight();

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
};
