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
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int addButtonGap = 4;
// A longer active tab is not kept whole at the title's expense; the strip scrolls through it.
constexpr int maximumKeptTabWidth = 90;

} // namespace

WindowTabStrip::WindowTabStrip(WorkspaceManager& manager, QWidget* parent)
    : QWidget(parent), m_manager(manager)
{
    setFocusPolicy(Qt::NoFocus);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_scroll->viewport()->setAutoFillBackground(false);

    m_row = new QWidget;
    m_layout = new QHBoxLayout(m_row);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(4);
    m_layout->addStretch(1);
    m_scroll->setWidget(m_row);
    m_row->setAutoFillBackground(false);  // setWidget turns it on; the header shows through

    m_addButton = new QPushButton(QStringLiteral("[ + ]"), this);
    m_addButton->setFlat(true);
    m_addButton->setFocusPolicy(Qt::NoFocus);
    m_addButton->setCursor(Qt::PointingHandCursor);
    m_addButton->setFont(ChromeFonts::monospaced(11));
    m_addButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0 2px;"
                                              " color: %1; }").arg(toCss(NamedColors::gray)));
    m_addButton->setFixedSize(m_addButton->sizeHint());
    // A tab button: one line of its 11-pixel text with 2 pixels of padding above and below.
    setFixedHeight(QFontMetrics(ChromeFonts::monospaced(11, QFont::DemiBold)).height() + 6);
    m_scroll->viewport()->installEventFilter(this);

    // Both lambdas copy what they need before the first call: the calls redraw this strip.
    connect(m_addButton, &QPushButton::clicked, this, [this] {
        WorkspaceManager& manager = m_manager;
        const QUuid id = m_workspace.id;
        manager.addTab(id, QStringLiteral("Tab %1").arg(m_workspace.tabs.size() + 1), std::nullopt);
        manager.focusWorkspace(id);
    });
}

int WindowTabStrip::tabsWidth() const
{
    // The row's own hint counts its stretch; the tabs are what it holds before it.
    int width = 0;
    int count = 0;
    for (const TabItem& tab : m_workspace.tabs) {
        if (const WindowTabButton* button = m_buttons.value(tab.id)) {
            width += button->sizeHint().width();
            ++count;
        }
    }
    return width + std::max(0, count - 1) * m_layout->spacing();
}

QSize WindowTabStrip::sizeHint() const
{
    const int tabs = tabsWidth();
    return {(tabs > 0 ? tabs + addButtonGap : 0) + m_addButton->width(), height()};
}

QSize WindowTabStrip::minimumSizeHint() const
{
    // Room for the whole active tab, when it is not too wide, before the title gives way.
    int area = minimumTabAreaWidth;
    if (const WindowTabButton* active = activeButton())
        area = std::max(area, std::min(active->sizeHint().width(), maximumKeptTabWidth));
    return {area + addButtonGap + m_addButton->width(), height()};
}

WindowTabButton* WindowTabStrip::activeButton() const
{
    WindowTabButton* active = m_buttons.value(m_workspace.activeTabId.value_or(QUuid()));
    if (!active && !m_workspace.tabs.isEmpty())
        active = m_buttons.value(m_workspace.tabs.first().id);
    return active;
}

int WindowTabStrip::floorWidth() const
{
    return m_addButton->width();
}

void WindowTabStrip::resizeEvent(QResizeEvent*)
{
    placeParts();
}

void WindowTabStrip::placeParts()
{
    m_layout->activate();  // new tab buttons get their places now, not at the next event loop
    const int tabs = tabsWidth();
    const int area = std::clamp(tabs, 0, std::max(0, width() - m_addButton->width() - (tabs > 0 ? addButtonGap : 0)));
    m_scroll->setGeometry(0, 0, area, height());
    m_scroll->setVisible(area > 0);
    m_addButton->move(area + (area > 0 ? addButtonGap : 0), (height() - m_addButton->height()) / 2);
    showActiveTab();
}

void WindowTabStrip::showActiveTab()
{
    WindowTabButton* active = activeButton();
    if (!active || !m_scroll->isVisible())
        return;
    m_scroll->ensureWidgetVisible(active, 0, 0);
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
            button->show();  // the layout would show it only at the next event loop turn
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
    updateGeometry();
    placeParts();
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

bool WindowTabStrip::eventFilter(QObject* watched, QEvent* event)
{
    // A vertical wheel scrolls the strip sideways: it has no other direction to go.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta = wheel->angleDelta().x() != 0 ? wheel->angleDelta().x() : wheel->angleDelta().y();
        QScrollBar* bar = m_scroll->horizontalScrollBar();
        bar->setValue(bar->value() - delta / 2);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
