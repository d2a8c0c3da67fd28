/*
 * Builds the preferences dialog and keeps it in step with the WorkspaceManager both ways: clicks
 * go to the manager's setters, and the manager's change signals redraw the toggles, font size and
 * theme row. Whenever content can change size, fitHeight recomputes the sheet's height, because
 * wrapped labels need height for the fixed width. The backup flows run through file panels and
 * message boxes that are opened, not executed, so results arrive in callbacks. An import is read
 * and checked, held in m_pendingImportData, and run only once the replace and histories questions
 * are answered. Each flow reports in the status label.
 */
#include "PlainText.h"
#include "PaletteColors.h"
#include "ChromeFonts.h"
#include "SettingsSheetView.h"

#include "WarningAlert.h"

#include "KeyBindings.h"
#include "PreferenceToggle.h"
#include "PreferencesStyle.h"
#include "AppIdentity.h"
#include "AppPaths.h"
#include "BackupService.h"
#include "SheetLook.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QMessageBox>
#include <QTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using Style = PreferencesStyle;
namespace Colors = NamedColors;

// Plain text format keeps names and paths from being read as markup; the transparent background
// lets the sheet's colour show through.
QLabel* makeLabel(const QString& text, const QFont& font, const ThemeColor& color, double opacity,
                  QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(toCss(color.withOpacity(opacity))));
    return label;
}

QLabel* makeDot(const ThemeColor& color, QWidget* parent)
{
    // 8 by 8 with 4-pixel rounding draws a circle.
    auto* dot = new QLabel(parent);
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(toCss(color)));
    return dot;
}

// Sheet buttons take no part in Return: that key belongs to "Done" alone.
QPushButton* makePlainButton(const QString& text, const QFont& font, QWidget* parent)
{
    auto* button = new QPushButton(PlainText::buttonText(text), parent);
    button->setFont(font);
    // In a dialog a focused push button with auto-default would become the default and take
    // Return, so auto-default is turned off.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A title over a subtitle, styled like a checkbox's label, for rows that are not checkboxes.
QWidget* makeLabelStack(const QString& title, const QString& subtitle, QLabel** subtitleLabel, QWidget* parent)
{
    auto* stack = new QWidget(parent);
    auto* layout = new QVBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(makeLabel(title, ChromeFonts::monospaced(12, QFont::Medium), Colors::white, 1, stack));
    QLabel* sub = makeLabel(subtitle, ChromeFonts::proportional(10), Colors::gray, 1, stack);
    sub->setWordWrap(true);
    layout->addWidget(sub);
    // The subtitle label is handed out only when asked for; the theme row keeps it so showTheme
    // can change its text.
    if (subtitleLabel)
        *subtitleLabel = sub;
    return stack;
}

QString keys(KeyBindings::Action action)
{
    return KeyBindings::displayText(action);
}

// The polled foreground programs of the tabs that run a command.
QStringList runningPrograms(const WorkspaceManager& manager)
{
    QStringList names;
    // One name per running tab in the manager's order; two tabs running the same program give the
    // name twice.
    for (const QUuid& tab : manager.runningTabIds())
        names.append(manager.foregroundProcessName(tab));
    return names;
}

} // namespace

SettingsSheetView::SettingsSheetView(WorkspaceManager& manager, QWidget* parent)
    : QDialog(parent), m_manager(manager)
{
    setWindowTitle(QStringLiteral("Tarnwick Preferences"));
    setObjectName(QStringLiteral("settingsSheet"));
    // Only the width is fixed here; fitHeight sets the height at the end, once every section is
    // filled.
    setFixedWidth(sheetWidth);
    SheetLook::setBackground(this, 0.1);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 20, 20, 20);
    root->setSpacing(16);
    root->addWidget(buildHeader());
    root->addWidget(buildDivider());
    root->addWidget(buildSettingsSection());
    root->addWidget(buildDivider());
    root->addWidget(buildBackupSection());
    root->addWidget(buildDivider());
    root->addWidget(buildFooter());

    // All four preference signals redraw every toggle; showPreferences reads the four values
    // fresh, so it does not matter which one changed.
    for (const auto changed : {&WorkspaceManager::enableSyntaxHighlightingChanged,
                               &WorkspaceManager::enableAutosuggestionsChanged,
                               &WorkspaceManager::confirmCloseTabChanged, &WorkspaceManager::inheritTabHistoryChanged})
        connect(&manager, changed, this, &SettingsSheetView::showPreferences);
    connect(&manager, &WorkspaceManager::terminalFontSizeChanged, this, &SettingsSheetView::showFontSize);
    connect(&manager, &WorkspaceManager::activeThemeChanged, this, &SettingsSheetView::showTheme);
    // Values are shown before fitHeight, so the font-size text and the theme description count
    // toward the first height.
    showPreferences();
    showFontSize();
    showTheme();
    fitHeight();
}

void SettingsSheetView::fitHeight()
{
    // Wrapped texts need their height for the fixed width; a plain fixed-size layout would
    // squeeze them into one line's height.
    // A changed text invalidates only its own layout at once; the rows and stacks above it hear
    // of it one posted event at a time and keep their cached heights meanwhile, so every cached
    // height is dropped here.
    // Style sheets count only once a widget is polished; before the first show nothing is, so
    // the first height would differ from every later one.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->ensurePolished();
        child->updateGeometry();
    }
    for (QLayout* nested : findChildren<QLayout*>())
        nested->invalidate();
    layout()->invalidate();
    layout()->activate();
    // The total counts the 20-pixel margins at top and bottom as well as the content's height for
    // the 520-pixel width.
    setFixedSize(sheetWidth, layout()->totalHeightForWidth(sheetWidth));
}

QString SettingsSheetView::fontSizeText(double pointSize)
{
    // Truncates toward zero: 12.0 and 12.9 both read "12pt"; no rounding is done.
    const double whole = std::trunc(pointSize);
    return QString::number(qint64(whole)) + QStringLiteral("pt");
}

QString SettingsSheetView::themeButtonText(WorkspaceTheme theme)
{
    // Only classicMatrix reads "Classic"; every other theme reads "Cyber Canvas".
    return theme == WorkspaceTheme::classicMatrix ? QStringLiteral("Classic") : QStringLiteral("Cyber Canvas");
}

QWidget* SettingsSheetView::buildDivider()
{
    // A one-pixel line at 12% white.
    auto* line = new QFrame(this);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(toCss(Colors::white.withOpacity(0.12))));
    return line;
}

QWidget* SettingsSheetView::buildHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* title = new QHBoxLayout;
    title->setSpacing(6);
    title->addWidget(makeDot(Colors::green, header));
    title->addWidget(makeLabel(QStringLiteral("[ \u2699 TARNWICK PREFERENCES ]"), ChromeFonts::monospaced(13, QFont::Bold),
                               Colors::green, 1, header));
    row->addLayout(title);
    row->addStretch(1);
    // The close button rejects, like Escape, and makePlainButton keeps it from taking Return.
    m_closeButton = makePlainButton(QStringLiteral("[ \u00D7 ]"), ChromeFonts::monospaced(13, QFont::Bold), header);
    m_closeButton->setFlat(true);
    m_closeButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; }")
                                     .arg(toCss(Colors::gray.withOpacity(0.8))));
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(m_closeButton);
    return header;
}

PreferenceToggle* SettingsSheetView::addToggle(QVBoxLayout* layout, Toggle which, const QString& title,
                                               const QString& subtitle)
{
    // A 12-pixel title with 2 pixels between title and subtitle.
    auto* toggle = new PreferenceToggle(title, subtitle, {12, 2}, this);
    // toggledByUser fires on clicks only, and showValue blocks the box's signals, so a value
    // redrawn from the manager is never written back.
    connect(toggle, &PreferenceToggle::toggledByUser, this, [this, which](bool checked) { writeToggle(which, checked); });
    // Kept by kind so showPreferences can reach each toggle; every kind is inserted here before
    // showPreferences first runs.
    m_toggles.insert(which, toggle);
    layout->addWidget(toggle);
    return toggle;
}

QWidget* SettingsSheetView::buildSettingsSection()
{
    auto* section = new QWidget(this);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(makeLabel(QStringLiteral("SHELL ENHANCEMENTS (OUT-OF-THE-BOX)"), ChromeFonts::monospaced(10, QFont::Bold),
                                Colors::cyan, 1, section));
    addToggle(layout, Toggle::syntaxHighlighting, QStringLiteral("Real-Time Syntax Highlighting"),
              QStringLiteral("Green for valid commands, red for typos / unknown binaries"));
    addToggle(layout, Toggle::autosuggestions, QStringLiteral("Intelligent Auto-Suggestions"),
              QStringLiteral("Ghost-text suggestions from isolated tab history (press \u2192 to accept)"));
    // The subtitle names the undo shortcut from the key table, so it matches the real binding.
    addToggle(layout, Toggle::confirmClose, QStringLiteral("Confirm Before Closing Windows & Tabs"),
              QStringLiteral("Protects against accidental window or tab closures (can always undo via %1)")
                  .arg(keys(KeyBindings::Action::UndoClose)));
    addToggle(layout, Toggle::inheritHistory, QStringLiteral("Inherit History When Opening New Tabs"),
              QStringLiteral("New tabs branch from the active tab's command history (each tab stays independent "
                             "afterwards)"));
    layout->addWidget(buildFontSizeRow());
    layout->addWidget(buildThemeRow());
    layout->addSpacing(2);
    QLabel* note = makeLabel(
        QStringLiteral("Note: Changes to shell enhancements apply to newly opened tabs & windows."),
        ChromeFonts::monospaced(10), Colors::gray, 0.6, section);
    note->setWordWrap(true);
    layout->addWidget(note);
    return section;
}

QWidget* SettingsSheetView::buildFontSizeRow()
{
    auto* rowWidget = new QWidget(this);
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    using Action = KeyBindings::Action;
    row->addWidget(makeLabelStack(QStringLiteral("Terminal Font Size"),
                                  QStringLiteral("Adjusts font size across all terminal sessions (Shortcuts: %1, %2, %3)")
                                      .arg(keys(Action::FontLarger), keys(Action::FontSmaller), keys(Action::FontReset)),
                                  nullptr, rowWidget),
                   1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    // Full white text, a 10% white fill that becomes 20% when pressed, an invisible border, and
    // 40% text when disabled.
    const QString stepSheet = Style::boxButtonSheet(Colors::white, 1, Colors::white, 0.1, Colors::white, 0);
    m_fontMinus = makePlainButton(QStringLiteral("\u2014"), ChromeFonts::monospaced(12, QFont::Bold), rowWidget);
    m_fontMinus->setFixedSize(26, 22);
    m_fontMinus->setStyleSheet(stepSheet);
    m_fontMinus->setToolTip(PlainText::tooltip(QStringLiteral("Decrease font size (%1)").arg(keys(Action::FontSmaller))));
    // The middle button's text is the current size, written by showFontSize; clicking it resets
    // the size.
    m_fontSize = makePlainButton(QString(), ChromeFonts::monospaced(11, QFont::DemiBold), rowWidget);
    m_fontSize->setFixedSize(42, 22);
    m_fontSize->setStyleSheet(Style::boxButtonSheet(Colors::green, 1, Colors::green, 0.12, Colors::green, 0.3));
    m_fontSize->setToolTip(PlainText::tooltip(
        QStringLiteral("Click to reset to default 12pt (%1)").arg(keys(Action::FontReset))));
    m_fontPlus = makePlainButton(QStringLiteral("+"), ChromeFonts::monospaced(12, QFont::Bold), rowWidget);
    m_fontPlus->setFixedSize(26, 22);
    m_fontPlus->setStyleSheet(stepSheet);
    m_fontPlus->setToolTip(PlainText::tooltip(QStringLiteral("Increase font size (%1)").arg(keys(Action::FontLarger))));
    // The buttons call the manager directly; the new size comes back through
    // terminalFontSizeChanged into showFontSize.
    connect(m_fontMinus, &QPushButton::clicked, &m_manager, &WorkspaceManager::decreaseFontSize);
    connect(m_fontSize, &QPushButton::clicked, &m_manager, &WorkspaceManager::resetFontSize);
    connect(m_fontPlus, &QPushButton::clicked, &m_manager, &WorkspaceManager::increaseFontSize);
    buttons->addWidget(m_fontMinus);
    buttons->addWidget(m_fontSize);
    buttons->addWidget(m_fontPlus);
    row->addLayout(buttons);
    return rowWidget;
}

QWidget* SettingsSheetView::buildThemeRow()
{
    auto* rowWidget = new QWidget(this);
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The subtitle starts empty; showTheme fills it with the active theme's description.
    row->addWidget(makeLabelStack(QStringLiteral("Canvas & Terminal Theme"), QString(), &m_themeSubtitle, rowWidget), 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    // One button per theme; a click sets the theme on the manager, and activeThemeChanged then
    // restyles all buttons through showTheme.
    for (const WorkspaceTheme theme : WorkspaceTheme::allCases()) {
        QPushButton* button = makePlainButton(themeButtonText(theme), ChromeFonts::monospaced(10), rowWidget);
        button->setFixedHeight(22);
        connect(button, &QPushButton::clicked, this, [this, theme] { m_manager.setTheme(theme); });
        m_themeButtons.insert(theme, button);
        buttons->addWidget(button);
    }
    row->addLayout(buttons);
    return rowWidget;
}

QWidget* SettingsSheetView::buildBackupSection()
{
    auto* section = new QWidget(this);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(makeLabel(QStringLiteral("CONFIGURATION BACKUP & PORTABILITY"), ChromeFonts::monospaced(10, QFont::Bold),
                                Colors::cyan, 1, section));
    QLabel* description = makeLabel(
        QStringLiteral("Export or migrate your entire workspace (windows, tabs, coordinates, and custom layouts) "
                       "into a portable JSON backup file."),
        ChromeFonts::proportional(11), Colors::gray, 0.85, section);
    description->setWordWrap(true);
    layout->addWidget(description);
    layout->addSpacing(2);
    // A smaller look (11-pixel title, 1 pixel spacing) than the preference toggles; its value is
    // not sent to the manager, only read when exporting.
    m_includeHistories = new PreferenceToggle(
        QStringLiteral("Include terminal command histories in export file"),
        QStringLiteral("Allows resuming exact shell histories on another computer. (Unchecked = clean histories)."),
        {11, 1}, section);
    layout->addWidget(m_includeHistories);
    layout->addSpacing(2);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    // Each button stretches equally, with a 12% fill and a 40% border in its own colour.
    const auto actionButton = [section](const QString& symbol, const QString& label, const ThemeColor& color,
                                        double textOpacity) {
        QPushButton* button = makePlainButton(symbol + QStringLiteral(" ") + label,
                                              ChromeFonts::monospaced(11, QFont::DemiBold), section);
        button->setMinimumHeight(28);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setStyleSheet(Style::boxButtonSheet(color, textOpacity, color, 0.12, color, 0.4));
        return button;
    };
    m_exportButton = actionButton(QStringLiteral("\u21EA"), QStringLiteral("Export"), Colors::green, 1);
    m_importButton = actionButton(QStringLiteral("\u21E9"), QStringLiteral("Import"), Colors::cyan, 1);
    m_wipeButton = actionButton(QStringLiteral("\u26A0"), QStringLiteral("Wipe"), Colors::red, 0.9);
    m_wipeButton->setToolTip(
        PlainText::tooltip(QStringLiteral("Wipes all windows, histories, and layouts back to a brand-new install state")));
    row->addWidget(m_exportButton, 1);
    row->addWidget(m_importButton, 1);
    row->addWidget(m_wipeButton, 1);
    layout->addLayout(row);

    // Hidden until setStatusMessage first shows it, so it takes no height before then.
    m_statusLabel = makeLabel(QString(), ChromeFonts::monospaced(10, QFont::DemiBold), Colors::yellow, 1, section);
    m_statusLabel->setWordWrap(true);
    m_statusLabel->setContentsMargins(0, 2, 0, 0);
    m_statusLabel->hide();
    layout->addWidget(m_statusLabel);

    connect(m_exportButton, &QPushButton::clicked, this, &SettingsSheetView::exportConfig);
    connect(m_importButton, &QPushButton::clicked, this, &SettingsSheetView::importConfig);
    // Wipe only opens a question; nothing is reset until that question's reset button is clicked.
    connect(m_wipeButton, &QPushButton::clicked, this, &SettingsSheetView::showCleanSlateAlert);
    return section;
}

QWidget* SettingsSheetView::buildFooter()
{
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(makeLabel(QStringLiteral("Tarnwick v%1 \u2022 C++20, Qt 6 & zsh")
                                   .arg(AppIdentity::version()),
                               ChromeFonts::monospaced(10), Colors::gray, 0.7, footer));
    lines->addWidget(makeLabel(QStringLiteral("Includes zsh-syntax-highlighting (BSD-3) & zsh-autosuggestions (MIT)"),
                               ChromeFonts::monospaced(9), Colors::gray, 0.5, footer));
    row->addLayout(lines);
    row->addStretch(1);
    m_doneButton = new QPushButton(QStringLiteral("Done"), footer);
    // Done is the only default button, so Return accepts the sheet.
    m_doneButton->setDefault(true);
    SheetLook::tint(m_doneButton, Colors::green);
    connect(m_doneButton, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(m_doneButton);
    return footer;
}

void SettingsSheetView::writeToggle(Toggle which, bool value)
{
    switch (which) {
    case Toggle::syntaxHighlighting:
        m_manager.setEnableSyntaxHighlighting(value);
        break;
    case Toggle::autosuggestions:
        m_manager.setEnableAutosuggestions(value);
        break;
    case Toggle::confirmClose:
        m_manager.setConfirmCloseTab(value);
        break;
    case Toggle::inheritHistory:
        m_manager.setInheritTabHistory(value);
        break;
    }
    // Settings are saved after each single change, not when the sheet closes.
    m_manager.saveSettings();
}

void SettingsSheetView::showPreferences()
{
    // operator[] relies on addToggle having inserted all four kinds during construction.
    m_toggles[Toggle::syntaxHighlighting]->showValue(m_manager.enableSyntaxHighlighting());
    m_toggles[Toggle::autosuggestions]->showValue(m_manager.enableAutosuggestions());
    m_toggles[Toggle::confirmClose]->showValue(m_manager.confirmCloseTab());
    m_toggles[Toggle::inheritHistory]->showValue(m_manager.inheritTabHistory());
}

void SettingsSheetView::showFontSize()
{
    // A size of 14.5 shows as "14pt".
    m_fontSize->setText(fontSizeText(m_manager.terminalFontSize()));
}

void SettingsSheetView::showTheme()
{
    const WorkspaceTheme active = m_manager.activeTheme();
    m_themeSubtitle->setText(active.description());
    for (auto it = m_themeButtons.cbegin(); it != m_themeButtons.cend(); ++it) {
        const bool selected = it.key() == active;
        QPushButton* button = it.value();
        // The active theme's button is bold in cyan on a 16% cyan fill with a 60% cyan border; the
        // others are medium grey on 8% white with 12% white borders.
        button->setFont(ChromeFonts::monospaced(10, selected ? QFont::Bold : QFont::Medium));
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 4px;"
                           " padding: 0px 8px; }")
                .arg(toCss(selected ? Colors::cyan : Colors::gray),
                     toCss((selected ? Colors::cyan : Colors::white).withOpacity(selected ? 0.16 : 0.08)),
                     toCss((selected ? Colors::cyan : Colors::white).withOpacity(selected ? 0.6 : 0.12))));
        // The selected state is also stored as a dynamic property on each button.
        button->setProperty("selected", selected);
    }
    // The row needs its width before the descriptions can be measured for it.
    fitHeight();
    reserveThemeDescriptionHeight();
    // A second fit after the minimum height is reserved, so the sheet takes the new row height.
    fitHeight();
}

void SettingsSheetView::reserveThemeDescriptionHeight()
{
    // The themes' descriptions wrap to different numbers of lines; the row keeps the height of
    // the longest, so the sheet does not jump when the theme changes.
    const int width = m_themeSubtitle->width();
    // Before the first layout pass the label has no width and nothing can be measured, so the
    // reservation waits for a later call.
    if (width <= 0)
        return;
    const QString shown = m_themeSubtitle->text();
    int tallest = 0;
    for (const WorkspaceTheme theme : WorkspaceTheme::allCases()) {
        // Each description is set in turn and measured at the current width; the shown text is put
        // back afterwards.
        m_themeSubtitle->setText(theme.description());
        tallest = std::max(tallest, m_themeSubtitle->heightForWidth(width));
    }
    m_themeSubtitle->setText(shown);
    // Example: descriptions of 2, 3 and 1 lines at 14 pixels a line reserve 42 pixels, whichever
    // theme is active.
    m_themeSubtitle->setMinimumHeight(tallest);
}

// ---- Backup flows ---------------------------------------------------------------------------

void SettingsSheetView::setStatusMessage(const QString& text)
{
    // The text is kept in m_statusMessage as well as shown in the label.
    m_statusMessage = text;
    m_statusLabel->setText(text);
    m_statusLabel->show();
    // A new message can wrap to a different number of lines, so the sheet is refit each time.
    fitHeight();
}

QString SettingsSheetView::replaceConfirmMessage(qsizetype windowCount)
{
    // The caller passes the manager's window count; 3 gives "close your 3 active window(s)".
    return QStringLiteral("Importing this backup will close your %1 active window(s) and replace them with the "
                          "imported configuration.\n\nWould you like to proceed or keep your current setup?")
        .arg(windowCount);
}

QString SettingsSheetView::restoredMessage(qsizetype windowCount, const QString& suffix)
{
    // The suffix ends the sentence: 2 windows with "." give "Restored 2 window(s) and layout(s)."
    // after the leading mark.
    return QStringLiteral("\u2713 Restored %1 window(s) and layout(s)%2").arg(windowCount).arg(suffix);
}

QFileDialog* SettingsSheetView::makeFilePanel(const QString& title)
{
    // Starts in the home folder, lists only .json files, and adds that suffix to a name typed
    // without one.
    auto* panel = new QFileDialog(this, title, AppPaths::homeDirectory());
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setNameFilter(QStringLiteral("JSON files (*.json)"));
    panel->setDefaultSuffix(QStringLiteral("json"));
    // Window-modal and shown with open(), so this method returns at once and the choice arrives
    // through fileSelected.
    panel->setWindowModality(Qt::WindowModal);
    m_filePanel = panel;
    return panel;
}

void SettingsSheetView::exportConfig()
{
    QStringList historiesLeftOut;
    // The document is built before any file is chosen, so an encoding failure is reported without
    // opening a panel; the left-out list collects the names of histories that could not be
    // included.
    const auto bytes = m_manager.exportConfiguration(m_includeHistories->isChecked(), &historiesLeftOut);
    if (!bytes) {
        setStatusMessage(QStringLiteral("Error: Could not encode configuration."));
        return;
    }
    QFileDialog* panel = makeFilePanel(QStringLiteral("Export Tarnwick Configuration"));
    panel->setAcceptMode(QFileDialog::AcceptSave);
    // The suggested name tells a full backup from a plain configuration.
    panel->selectFile(m_includeHistories->isChecked() ? QStringLiteral("Tarnwick_FullBackup.json")
                                                      : QStringLiteral("Tarnwick_Config.json"));
    // The lambda captures copies of the bytes and the left-out names, so they live on until a file
    // is picked.
    const QByteArray document = *bytes;
    connect(panel, &QFileDialog::fileSelected, this, [this, document, historiesLeftOut](const QString& path) {
        writeExport(path, document, historiesLeftOut);
    });
    panel->open();
}

void SettingsSheetView::writeExport(const QString& path, const QByteArray& bytes, const QStringList& historiesLeftOut)
{
    // An empty path means no file was given; nothing is written or shown.
    if (path.isEmpty())
        return;
    QString error;
    if (!BackupService::writeBackupFile(path, bytes, &error)) {
        setStatusMessage(QStringLiteral("Error writing file: ") + error);
        return;
    }
    QString histories = QStringLiteral(" (clean histories)");
    // Three endings: checkbox off gives " (clean histories)", on with nothing left out gives "
    // (with command histories)", and on with left-out histories lists their names.
    if (m_includeHistories->isChecked() && historiesLeftOut.isEmpty()) {
        histories = QStringLiteral(" (with command histories)");
    } else if (m_includeHistories->isChecked()) {
        // A history that could not be carried is named, never claimed.
        QStringList names;
        for (const QString& name : historiesLeftOut)
            names << PlainText::singleLine(name);
        histories = QStringLiteral(" (with command histories, except %1: not readable as text, left out)")
                        .arg(names.join(QStringLiteral(", ")));
    }
    // Only the file's name is shown, not its folder.
    setStatusMessage(QStringLiteral("\u2713 Configuration exported to ") + QFileInfo(path).fileName() + histories);
}

void SettingsSheetView::importConfig()
{
    QFileDialog* panel = makeFilePanel(QStringLiteral("Import Tarnwick Configuration"));
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setFileMode(QFileDialog::ExistingFile);
    // readImport runs once a file is chosen.
    connect(panel, &QFileDialog::fileSelected, this, &SettingsSheetView::readImport);
    panel->open();
}

void SettingsSheetView::readImport(const QString& path)
{
    if (path.isEmpty())
        return;
    QString error;
    const std::optional<QByteArray> file = BackupService::readBackupFile(path, &error);
    if (!file) {
        setStatusMessage(QStringLiteral("Error reading file: ") + error);
        return;
    }
    const QByteArray bytes = *file;
    // The manager checks the bytes without applying them; an invalid file stops here with the
    // pending data untouched.
    const auto inspection = m_manager.inspectImportData(bytes);
    if (!inspection.isValid) {
        setStatusMessage(QStringLiteral("Error: Invalid Tarnwick configuration file."));
        return;
    }
    // Held until the questions are answered; runImport takes it and leaves the slot empty.
    m_pendingImportData = bytes;
    // Order of questions: with open windows, the replace question comes first and the histories
    // question follows; with no windows, only the histories question is asked; with neither, the
    // import runs at once.
    if (!m_manager.workspaces().isEmpty()) {
        showReplaceConfirmAlert();
        return;
    }
    if (inspection.hasHistories) {
        showImportHistoryAlert();
        return;
    }
    runImport(false, QStringLiteral(" with clean shell sessions."));
}

void SettingsSheetView::runImport(bool restoreHistories, const QString& suffix)
{
    // Taking the data out first means a second answer or a late callback finds nothing pending and
    // does nothing.
    const std::optional<QByteArray> pending = std::exchange(m_pendingImportData, std::nullopt);
    FileOutcome outcome;
    if (!pending || !m_manager.importConfiguration(*pending, restoreHistories, &outcome))
        return;
    // The count is read after the import, so it counts the imported windows.
    const qsizetype windows = m_manager.workspaces().size();
    // A step that failed is named, never claimed as done.
    setStatusMessage(outcome.succeeded() ? restoredMessage(windows, suffix)
                                         : QStringLiteral("Error: Restored %1 window(s) and layout(s), but %2.")
                                               .arg(windows).arg(outcome.failureText()));
}

void SettingsSheetView::showReplaceConfirmAlert()
{
    // While this question is open, a further call returns at once.
    if (m_replaceAlert)
        return;
    QMessageBox* alert = WarningAlert::create(this, QStringLiteral("Replace Current Session?"),
                                   replaceConfirmMessage(m_manager.workspaces().size())
                                       + WarningAlert::runningProgramsNote(runningPrograms(m_manager)));
    QAbstractButton* cancel = alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QAbstractButton* replace = alert->addButton(QStringLiteral("Replace && Import"), QMessageBox::DestructiveRole);
    // Escape counts as Cancel.
    alert->setEscapeButton(cancel);
    // Return must not replace a session by accident: the destructive choice takes a click.
    alert->setDefaultButton(static_cast<QPushButton*>(cancel));
    connect(alert, &QMessageBox::buttonClicked, this, [this, replace](QAbstractButton* button) {
        // Any other button, Cancel included, drops the pending data, so a later import starts
        // afresh.
        if (button != replace) {
            m_pendingImportData.reset();
            return;
        }
        // The data may already have been taken; then this answer does nothing.
        if (!m_pendingImportData)
            return;
        // The held bytes are inspected again to decide whether the histories question is needed.
        if (m_manager.inspectImportData(*m_pendingImportData).hasHistories) {
            // The histories question follows once this alert has gone.
            QTimer::singleShot(0, this, &SettingsSheetView::showImportHistoryAlert);
            return;
        }
        // If the file has no histories, the import runs at once and the message ends with ".".
        runImport(false, QStringLiteral("."));
    });
    m_replaceAlert = alert;
    alert->open();
}

void SettingsSheetView::showImportHistoryAlert()
{
    // Opens only when no such question is showing and data is still pending.
    if (m_historyAlert || !m_pendingImportData)
        return;
    QMessageBox* alert = WarningAlert::create(this,
        QStringLiteral("Import Command Histories?"),
        QStringLiteral("This backup file includes saved command histories. Would you like to restore the histories "
                       "into each tab, or start with clean shell sessions?"));
    QAbstractButton* cancel = alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Both restore choices share AcceptRole; the handler tells them apart by the button pointer,
    // not by role.
    QAbstractButton* withHistories = alert->addButton(QStringLiteral("Restore With Histories"), QMessageBox::AcceptRole);
    QAbstractButton* clean = alert->addButton(QStringLiteral("Restore Clean (Omit Histories)"), QMessageBox::AcceptRole);
    alert->setEscapeButton(cancel);
    connect(alert, &QMessageBox::buttonClicked, this, [this, withHistories, clean](QAbstractButton* button) {
        if (button == withHistories)
            runImport(true, QStringLiteral(" with shell command histories."));
        else if (button == clean)
            runImport(false, QStringLiteral(" with clean shell sessions."));
        else
            m_pendingImportData.reset();
    });
    m_historyAlert = alert;
    alert->open();
}

void SettingsSheetView::showCleanSlateAlert()
{
    if (m_cleanSlateAlert)
        return;
    QMessageBox* alert = WarningAlert::create(this,
        QStringLiteral("Start with Clean Slate?"),
        QStringLiteral("This will close all open windows and delete all isolated histories, zdot shims, and custom "
                       "layouts, returning Tarnwick to a fresh install state.")
            + WarningAlert::runningProgramsNote(runningPrograms(m_manager)));
    QAbstractButton* cancel = alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QAbstractButton* reset = alert->addButton(QStringLiteral("Reset to Clean Slate"), QMessageBox::DestructiveRole);
    alert->setEscapeButton(cancel);
    // Cancel is the default, so Return never resets.
    alert->setDefaultButton(static_cast<QPushButton*>(cancel));
    connect(alert, &QMessageBox::buttonClicked, this, [this, reset](QAbstractButton* button) {
        if (button != reset)
            return;
        FileOutcome outcome;
        // On failure the reset still took effect in this session; the message names what the
        // manager reports as failed.
        if (m_manager.resetToCleanSlate(&outcome))
            setStatusMessage(QStringLiteral("\u2713 Clean slate restored. All windows, histories, and presets reset."));
        else
            setStatusMessage(QStringLiteral("Error: Windows and presets were reset in this session, but ")
                             + outcome.failureText() + QLatin1Char('.'));
    });
    m_cleanSlateAlert = alert;
    alert->open();
}
