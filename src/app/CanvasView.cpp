#include "CanvasView.h"

#include "CanvasFontHUDView.h"
#include "CanvasGeometry.h"
#include "KeyBindings.h"
#include "MenuCommands.h"
#include "PaletteColors.h"

#include <QAction>
#include <QPainter>
#include <QResizeEvent>

namespace {

constexpr int hudTopInset = 10;
constexpr int hudRightInset = 14;
constexpr double dotDiameter = 1.5;

} // namespace

CanvasView::CanvasView(TerminalSessionInterface& terminals, MenuCommands& menuCommands,
                       const WorkspaceManager::Options& options, QWidget* parent)
    : QWidget(parent), m_manager(std::make_unique<WorkspaceManager>(terminals, options))
{
    setMinimumSize(960, 640);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_fontHud = new CanvasFontHUDView(*m_manager, this);

    connect(&menuCommands, &MenuCommands::openTarnwickHelp, this, [this] {
        m_manager->setShowSettingsSheet(false);
        m_manager->setShowHelpSheet(true);
    });
    connect(&menuCommands, &MenuCommands::openTarnwickSettings, this, [this] {
        m_manager->setShowHelpSheet(false);
        m_manager->setShowSettingsSheet(true);
    });
    connectManager();
    installShortcuts();
    relayout();
}

CanvasView::~CanvasView() = default;

void CanvasView::connectManager()
{
    WorkspaceManager* manager = m_manager.get();
    connect(manager, &WorkspaceManager::activeThemeChanged, this, [this] {
        refreshBackground();
        update();
    });
    connect(manager, &WorkspaceManager::showPriorDataPromptChanged, this, &CanvasView::relayout);
    connect(manager, &WorkspaceManager::workspacesChanged, this, &CanvasView::placeFontHud);
    connect(manager, &WorkspaceManager::terminalFontSizeChanged, this, &CanvasView::placeFontHud);
}

void CanvasView::installShortcuts()
{
    using Action = KeyBindings::Action;
    const auto bind = [this](Action action, auto slot) {
        auto* shortcut = new QAction(this);
        shortcut->setShortcuts(KeyBindings::sequences(action));
        shortcut->setShortcutContext(Qt::WindowShortcut);
        connect(shortcut, &QAction::triggered, this, slot);
        addAction(shortcut);
    };
    bind(Action::FontLarger, [this] { m_manager->increaseFontSize(); });
    bind(Action::FontSmaller, [this] { m_manager->decreaseFontSize(); });
    bind(Action::FontReset, [this] { m_manager->resetFontSize(); });
}

bool CanvasView::isDockShown() const
{
    return !m_manager->showPriorDataPrompt();
}

QSizeF CanvasView::canvasAreaSize() const
{
    return CanvasGeometry::canvasArea(QSizeF(size()), isDockShown());
}

void CanvasView::resizeEvent(QResizeEvent*)
{
    relayout();
}

void CanvasView::relayout()
{
    refreshBackground();
    m_fontHud->setVisible(!m_manager->showPriorDataPrompt());
    placeFontHud();
    update();
}

void CanvasView::placeFontHud()
{
    const QSizeF area = canvasAreaSize();
    m_fontHud->move(int(area.width()) - hudRightInset - m_fontHud->width(), hudTopInset);
    m_fontHud->setCovered(CanvasGeometry::isFontHUDCovered(m_manager->workspaces(), area));
    m_fontHud->raise();
}

void CanvasView::refreshBackground()
{
    const qreal scale = devicePixelRatioF();
    m_background = QPixmap(size() * scale);
    m_background.setDevicePixelRatio(scale);
    const ThemePalette palette = m_manager->activeTheme().palette();
    m_background.fill(toQColor(palette.canvasBackground));

    QPainter painter(&m_background);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(palette.canvasDotColor));
    const QSizeF area = canvasAreaSize();
    for (const QPointF& dot : CanvasGeometry::dotGrid(area, palette.canvasDotStep))
        painter.drawEllipse(QRectF(dot, QSizeF(dotDiameter, dotDiameter)));

    if (isDockShown()) {
        const QRectF dock(0, area.height(), width(), CanvasGeometry::dockBarHeight);
        painter.fillRect(dock, toQColor(palette.dockBackground));
        painter.setPen(QPen(toQColor(palette.dockTopBorder), 1));
        painter.drawLine(dock.topLeft() + QPointF(0, 0.5), dock.topRight() + QPointF(0, 0.5));
    }
}

void CanvasView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRectF target(event->rect());
    const qreal scale = m_background.devicePixelRatio();
    painter.drawPixmap(target, m_background, QRectF(target.topLeft() * scale, target.size() * scale));
}
