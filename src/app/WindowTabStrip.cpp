#include "WindowTabStrip.h"

#include "ChromeFonts.h"
#include "NamedColors.h"
#include "PaletteColors.h"
#include "RenameRules.h"
#include "WindowTabButton.h"
#include "WorkspaceManager.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

WindowTabStrip::WindowTabStrip(WorkspaceManager& manager, QWidget* parent)
    : QScrollArea(parent), m_manager(manager)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);
    setMinimumWidth(40);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    viewport()->setAutoFillBackground(false);

    m_row = new QWidget;
    m_row->setAutoFillBackground(false);
    m_layout = new QHBoxLayout(m_row);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(4);
    m_addButton = new QPushButton(QStringLiteral("[ + ]"), m_row);
    m_addButton->setFlat(true);
    m_addButton->setFocusPolicy(Qt::NoFocus);
    m_addButton->setCursor(Qt::PointingHandCursor);
    m_addButton->setFont(ChromeFonts::monospaced(11));
    m_addButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0 2px;"
                                              " color: %1; }").arg(toCss(NamedColors::gray)));
    m_layout->addWidget(m_addButton);
    m_layout->addStretch(1);
    setWidget(m_row);
    m_row->setAutoFillBackground(false);  // setWidget turns it on; the header shows through
    // A tab button: one line of its 11-pixel text with 2 pixels of padding above and below.
    setFixedHeight(QFontMetrics(ChromeFonts::monospaced(11, QFont::DemiBold)).height() + 6);
    viewport()->installEventFilter(this);

    // Both lambdas copy what they need before the first call: the calls redraw this strip.
    connect(m_addButton, &QPushButton::clicked, this, [this] {
        WorkspaceManager& manager = m_manager;
        const QUuid id = m_workspace.id;
        manager.addTab(id, QStringLiteral("Tab %1").arg(m_workspace.tabs.size() + 1), std::nullopt);
        manager.focusWorkspace(id);
    });
}

QList<WindowTabButton*> WindowTabStrip::tabButtons() const
{
    QList<WindowTabButton*> buttons;
    for (const TabItem& tab : m_workspace.tabs) {
        if (WindowTabButton* button = m_buttons.value(tab.id))
            buttons.append(button);
    }
    return buttons;
}

WindowTabButton* WindowTabStrip::buttonFor(const QUuid& tabId)
{
    if (WindowTabButton* existing = m_buttons.value(tabId))
        return existing;
    auto* button = new WindowTabButton(m_row);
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
    int position = 0;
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
        if (m_layout->indexOf(button) != position) {
            m_layout->removeWidget(button);
            m_layout->insertWidget(position, button);
        }
        ++position;
    }
    for (auto it = m_buttons.begin(); it != m_buttons.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        it.value()->dropRename();  // its field must not keep the keyboard until it is deleted
        it.value()->deleteLater();
        it = m_buttons.erase(it);
    }
    if (m_editingTabId && !present.contains(*m_editingTabId)) {
        m_editingTabId.reset();
        emit renamingChanged();
    }
}

void WindowTabStrip::startRename(QUuid tabId)
{
    // One open field per window: a second double click moves it, dropping the first draft.
    if (m_editingTabId && *m_editingTabId != tabId) {
        if (WindowTabButton* previous = m_buttons.value(*m_editingTabId))
            previous->dropRename();
    }
    m_editingTabId = tabId;
    if (WindowTabButton* button = m_buttons.value(tabId))
        button->startRename();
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
    emit renamingChanged();
    // The keyboard goes back to the window drawn focused, which need not be this one.
    m_manager.focusActiveTerminal();
}

bool WindowTabStrip::eventFilter(QObject* watched, QEvent* event)
{
    // A vertical wheel scrolls the strip sideways: it has no other direction to go.
    if (watched == viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta = wheel->angleDelta().x() != 0 ? wheel->angleDelta().x() : wheel->angleDelta().y();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta / 2);
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}
