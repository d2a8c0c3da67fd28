#include "WindowTabStrip.h"

#include "ChromeFonts.h"
#include "FlatTextButton.h"
#include "NamedColors.h"
#include "PaletteColors.h"
#include "RenameRules.h"
#include "WindowTabButton.h"
#include "WorkspaceManager.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QWheelEvent>

#include <algorithm>

WindowTabStrip::WindowTabStrip(WorkspaceManager& manager, QWidget* parent)
    : QWidget(parent), m_manager(manager)
{
    setFocusPolicy(Qt::NoFocus);
    m_addButton = makeStripButton(QStringLiteral("[ + ]"), QString());
    // Two pixels of room either side of its text.
    m_addButton->setFixedSize(m_addButton->sizeHint() + QSize(4, 0));
    m_earlier = makeStripButton(QStringLiteral("\u2039"), QStringLiteral("Earlier tabs"));
    m_later = makeStripButton(QStringLiteral("\u203A"), QStringLiteral("Later tabs"));
    // A tab button: one line of its 11-pixel text with 2 pixels of padding above and below.
    setFixedHeight(QFontMetrics(ChromeFonts::monospaced(11, QFont::DemiBold)).height() + 6);
    for (QPushButton* mark : {m_earlier, m_later}) {
        mark->setFixedSize(WindowHeaderLayout::scrollMarkWidth - 2, height());
        mark->hide();
    }

    // Both lambdas copy what they need before the first call: the calls redraw this strip.
    connect(m_addButton, &QPushButton::clicked, this, [this] {
        WorkspaceManager& manager = m_manager;
        const QUuid id = m_workspace.id;
        manager.addTab(id, QStringLiteral("Tab %1").arg(m_workspace.tabs.size() + 1), std::nullopt);
        manager.focusWorkspace(id);
    });
    connect(m_earlier, &QPushButton::clicked, this, [this] { scrollTabs(-1); });
    connect(m_later, &QPushButton::clicked, this, [this] { scrollTabs(1); });
}

QPushButton* WindowTabStrip::makeStripButton(const QString& text, const QString& tooltip)
{
    auto* button = new FlatTextButton(text, toQColor(NamedColors::gray), this);
    button->setFont(ChromeFonts::monospaced(11));
    button->setToolTip(tooltip);
    return button;
}

WindowHeaderLayout::TabRow WindowTabStrip::tabRow() const
{
    WindowHeaderLayout::TabRow row;
    row.addButton = m_addButton->width();
    row.first = m_firstTab;
    const std::optional<QUuid> kept = keptTabId();
    for (const WindowTabButton* button : tabButtons()) {
        if (m_followKeptTab && kept == button->tabId())
            row.keep = int(row.tabs.size());
        row.tabs.append({button->sizeHint().width(), button->minimumSizeHint().width()});
    }
    return row;
}

std::optional<QUuid> WindowTabStrip::keptTabId() const
{
    if (m_editingTabId)
        return m_editingTabId;
    // The tab whose terminal the window shows; a stored id may be absent or name no tab.
    const std::optional<TabItem> shown = m_workspace.activeTab();
    return shown ? std::optional(shown->id) : std::nullopt;
}

QSize WindowTabStrip::sizeHint() const
{
    return {WindowHeaderLayout::tabStripNatural(tabRow()), height()};
}

QSize WindowTabStrip::minimumSizeHint() const
{
    return {WindowHeaderLayout::tabStripMinimum(tabRow()), height()};
}

void WindowTabStrip::resizeEvent(QResizeEvent*)
{
    placeParts();
}

void WindowTabStrip::placeParts()
{
    const QList<WindowTabButton*> buttons = tabButtons();
    const WindowHeaderLayout::TabPlacement placement = WindowHeaderLayout::arrangeTabs(width(), tabRow());
    m_firstTab = placement.first;
    QList<WindowTabButton*> hidden = buttons;
    for (const WindowHeaderLayout::TabSlot& slot : placement.tabs) {
        WindowTabButton* button = buttons.at(slot.index);
        button->setGeometry(slot.x, 0, slot.width, height());
        button->show();
        hidden.removeOne(button);
    }
    for (WindowTabButton* button : hidden)
        button->hide();
    m_earlier->setVisible(placement.earlier);
    m_earlier->move(0, 0);
    m_later->setVisible(placement.later);
    m_later->move(placement.laterX + 2, 0);
    m_addButton->move(placement.addX, (height() - m_addButton->height()) / 2);
}

void WindowTabStrip::scrollTabs(int steps)
{
    const int count = int(tabButtons().size());
    m_followKeptTab = false;
    m_firstTab = std::clamp(m_firstTab + steps, 0, std::max(0, count - 1));
    placeParts();
}

void WindowTabStrip::wheelEvent(QWheelEvent* event)
{
    // Either wheel direction scrolls the strip sideways: it has no other direction to go.
    const QPoint delta = event->angleDelta();
    const int amount = delta.x() != 0 ? delta.x() : delta.y();
    if (amount != 0)
        scrollTabs(amount > 0 ? -1 : 1);
    event->accept();
}

QList<WindowTabButton*> WindowTabStrip::tabButtons() const
{
    QList<WindowTabButton*> buttons;
    for (const TabItem& tab : m_workspace.tabs) {
        WindowTabButton* button = m_buttons.value(tab.id);
        if (button && !buttons.contains(button))  // a hand-edited file may repeat an id
            buttons.append(button);
    }
    return buttons;
}

WindowTabButton* WindowTabStrip::buttonFor(const QUuid& tabId)
{
    if (WindowTabButton* existing = m_buttons.value(tabId))
        return existing;
    auto* button = new WindowTabButton(this);
    connect(button, &WindowTabButton::clicked, this, [this](QUuid id) {
        WorkspaceManager& manager = m_manager;
        const QUuid workspaceId = m_workspace.id;
        manager.setActiveTab(workspaceId, id);
        manager.focusWorkspace(workspaceId);
    });
    connect(button, &WindowTabButton::doubleClicked, this, &WindowTabStrip::startRename);
    connect(button, &WindowTabButton::closeClicked, this,
            [this](const QUuid& id) { m_manager.requestRemoveTab(m_workspace.id, id); });
    connect(button, &WindowTabButton::renameFinished, this, &WindowTabStrip::commitRename);
    connect(button, &WindowTabButton::renameCancelled, this, &WindowTabStrip::endRename);
    m_buttons.insert(tabId, button);
    return button;
}

void WindowTabStrip::setWorkspace(const Workspace& workspace, bool windowFocused,
                                  const QSet<QUuid>& runningTabIds, const ThemePalette& palette)
{
    m_workspace = workspace;
    // The tab whose terminal the window shows; a stored id may be absent or name no tab.
    const std::optional<TabItem> shown = workspace.activeTab();
    QSet<QUuid> present;
    for (const TabItem& tab : workspace.tabs) {
        if (present.contains(tab.id))
            continue;  // only a hand-edited file repeats an id; one button per id
        present.insert(tab.id);
        WindowTabButton* button = buttonFor(tab.id);
        WindowTabButton::Look look;
        look.active = shown && shown->id == tab.id;
        look.windowFocused = windowFocused;
        look.running = runningTabIds.contains(tab.id);
        look.closable = workspace.tabs.size() >= 2;
        button->setTab(tab, look, palette);
    }
    for (auto it = m_buttons.begin(); it != m_buttons.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        it.value()->dropRename();  // its field must not keep the keyboard until it is deleted
        it.value()->hide();
        it.value()->deleteLater();
        it = m_buttons.erase(it);
    }
    if (m_editingTabId && !present.contains(*m_editingTabId)) {
        m_editingTabId.reset();
        emit renamingChanged();
    }
    // A newly shown tab, or a tab added or closed, comes into view even after the user scrolled.
    const std::optional<QUuid> kept = keptTabId();
    if (kept != m_followedTabId || workspace.tabs.size() != m_followedTabCount) {
        m_followKeptTab = true;
        m_followedTabId = kept;
        m_followedTabCount = int(workspace.tabs.size());
    }
    updateGeometry();
    placeParts();
}

void WindowTabStrip::startRename(QUuid tabId)
{
    // One open field per window: a second double click moves it, dropping the first draft.
    if (m_editingTabId && *m_editingTabId != tabId) {
        if (WindowTabButton* previous = m_buttons.value(*m_editingTabId))
            previous->dropRename();
    }
    m_editingTabId = tabId;
    m_followKeptTab = true;
    if (WindowTabButton* button = m_buttons.value(tabId))
        button->startRename();
    placeParts();
    updateGeometry();
    emit renamingChanged();
}

void WindowTabStrip::commitRename(QUuid tabId, const QString& draft)
{
    if (m_editingTabId != tabId)
        return;
    if (!RenameRules::isBlank(draft))
        m_manager.renameTab(m_workspace.id, tabId, draft);
    endRename(tabId);
}

void WindowTabStrip::endRename(QUuid tabId)
{
    if (m_editingTabId != tabId)
        return;
    m_editingTabId.reset();
    placeParts();
    updateGeometry();
    emit renamingChanged();
    // The keyboard goes back to the window drawn focused, which need not be this one.
    m_manager.focusActiveTerminal();
}
