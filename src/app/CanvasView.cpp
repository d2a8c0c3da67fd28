#include "CanvasView.h"

#include "ArrangementGlide.h"
#include "BottomDockView.h"
#include "CanvasFontHUDView.h"
#include "CanvasGeometry.h"
#include "ClickableTerminalView.h"
#include "CloseConfirmationPresenter.h"
#include "HelpGuidePresenter.h"
#include "KeyBindings.h"
#include "LayoutSheetPresenter.h"
#include "MenuCommands.h"
#include "PaletteColors.h"
#include "PriorSessionModalView.h"
#include "SettingsSheetPresenter.h"
#include "StorageProblemBanner.h"
#include "TerminalSide.h"
#include "WindowFrameView.h"
#include "WindowKeyActions.h"
#include "WindowShadow.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int hudTopInset = 10;
constexpr int hudRightInset = 14;
constexpr double dotDiameter = 1.5;

} // namespace

CanvasView::CanvasView(TerminalSide& terminals, MenuCommands& menuCommands,
                       const WorkspaceManager::Options& options, QWidget* parent)
    : QWidget(parent), m_terminals(terminals), m_manager(std::make_unique<WorkspaceManager>(terminals, options))
{
    setMinimumSize(960, 640);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_windowLayer = new QWidget(this);
    m_fontHud = new CanvasFontHUDView(*m_manager, m_windowLayer);
    m_dock = new BottomDockView(*m_manager, this);

    connect(&menuCommands, &MenuCommands::openTarnwickHelp, this, [this] {
        m_manager->setShowSettingsSheet(false);
        m_manager->setShowHelpSheet(true);
    });
    connect(&menuCommands, &MenuCommands::openTarnwickSettings, this, [this] {
        m_manager->setShowHelpSheet(false);
        m_manager->setShowSettingsSheet(true);
    });
    m_closeConfirmations = new CloseConfirmationPresenter(*m_manager, this);
    new LayoutSheetPresenter(*m_manager, this);
    new HelpGuidePresenter(*m_manager, this);
    new SettingsSheetPresenter(*m_manager, this);
    new PriorSessionModalView(*m_manager, this);
    m_dock->arrangementGlide().setRunner([this](const ArrangementGlide::Change& change) { glide(change); });
    m_storageBanner = new StorageProblemBanner(*m_manager, this);
    connect(m_storageBanner, &StorageProblemBanner::takenHeightChanged, this, &CanvasView::canvasAreaChanged);
    connectManager();
    installShortcuts();
    relayout();
    qApp->installEventFilter(this);
}

void CanvasView::setMotionTimings(const MotionTimings& timings)
{
    m_timings = timings;
    m_fontHud->setMotionTimings(timings);
    m_dock->setMotionTimings(timings);
}

void CanvasView::glide(const std::function<void()>& change)
{
    // Every window the change moves picks the glide up in syncWindows; a change nested in
    // another keeps the outer request.
    const bool outer = !m_glideRequested;
    m_glideRequested = true;
    change();
    if (outer)
        m_glideRequested = false;
}

CanvasView::~CanvasView()
{
    qApp->removeEventFilter(this);
    // Windows read the state object while they go; they go first.
    m_frames.clear();
    delete m_windowLayer;
    delete m_dock;
}

void CanvasView::connectManager()
{
    WorkspaceManager* manager = m_manager.get();
    connect(manager, &WorkspaceManager::activeThemeChanged, this, [this] {
        refreshBackground();
        update();
    });
    connect(manager, &WorkspaceManager::activeThemeChanged, this, &CanvasView::syncWindows);
    connect(manager, &WorkspaceManager::showPriorDataPromptChanged, this, &CanvasView::relayout);
    connect(manager, &WorkspaceManager::terminalFontSizeChanged, this, &CanvasView::placeFontHud);
    m_hadActiveModal = manager->hasActiveModal();
    for (const auto changed : {&WorkspaceManager::showSettingsSheetChanged, &WorkspaceManager::showHelpSheetChanged,
                               &WorkspaceManager::showSaveLayoutSheetChanged, &WorkspaceManager::layoutToRenameChanged,
                               &WorkspaceManager::pendingTabCloseChanged,
                               &WorkspaceManager::pendingWorkspaceCloseChanged,
                               &WorkspaceManager::showPriorDataPromptChanged})
        connect(manager, changed, this, &CanvasView::handBackKeyboardAfterModal);
    // Once per operation that changed anything a window frame shows.
    connect(manager, &WorkspaceManager::changed, this, [this](WorkspaceManager::Changes changes) {
        if (changes.toInt() & WorkspaceManager::windowFrameChanges)
            syncWindows();
    });
}

void CanvasView::installShortcuts()
{
    using Action = KeyBindings::Action;
    auto* keys = new WindowKeyActions(this);
    keys->bind(Action::UndoClose, [this] { m_manager->undoLastClose(); });
    keys->bind(Action::Preferences, [this] { togglePreferences(); });
    keys->bind(Action::FontLarger, [this] { m_manager->increaseFontSize(); });
    keys->bind(Action::FontSmaller, [this] { m_manager->decreaseFontSize(); });
    keys->bind(Action::FontReset, [this] { m_manager->resetFontSize(); });
}

void CanvasView::togglePreferences()
{
    // The key closes the preferences it opened; opening them closes the guide, as the menu does.
    if (m_manager->showSettingsSheet()) {
        m_manager->setShowSettingsSheet(false);
        return;
    }
    m_manager->setShowHelpSheet(false);
    m_manager->setShowSettingsSheet(true);
}

void CanvasView::handBackKeyboardAfterModal()
{
    // A sheet, alert or prompt that goes away gives the keyboard to the window drawn focused.
    const bool modal = m_manager->hasActiveModal();
    if (m_hadActiveModal && !modal)
        m_manager->focusActiveTerminal();
    m_hadActiveModal = modal;
}

bool CanvasView::isDockShown() const
{
    return !m_manager->showPriorDataPrompt();
}

QSizeF CanvasView::canvasAreaSize() const
{
    return CanvasGeometry::canvasArea(contentSize(), isDockShown());
}

QSizeF CanvasView::contentSize() const
{
    return QSizeF(width(), height() - bannerHeight());
}

int CanvasView::bannerHeight() const
{
    return m_storageBanner ? m_storageBanner->takenHeight() : 0;
}

void CanvasView::resizeEvent(QResizeEvent* event)
{
    relayout();
    // Re-fit only on a real change of size, not when the canvas first appears.
    if (m_hasBeenShown && event->oldSize().isValid() && event->oldSize() != event->size()
        && m_manager->isFitted())
        m_manager->reapplyFit(canvasAreaSize());
    m_hasBeenShown = true;
}

void CanvasView::canvasAreaChanged()
{
    relayout();
    if (!m_hasBeenShown)
        return;
    if (m_manager->isFitted()) {
        m_manager->reapplyFit(canvasAreaSize());
        return;
    }
    // A strip that came takes room from the bottom of the windows' area: a window whose header
    // now lies below it is pulled back just far enough to be grabbed, as on first showing.
    QList<QUuid> shown;
    for (const Workspace& workspace : m_manager->workspaces()) {
        if (!workspace.isMinimized)
            shown.append(workspace.id);
    }
    if (m_manager->bringIntoReach(shown, canvasAreaSize()))
        m_manager->saveState();
}

void CanvasView::relayout()
{
    const QSizeF area = canvasAreaSize();
    // Below the problem strip, when one shows: it must not cover the headers windows are moved by.
    m_windowLayer->setGeometry(0, bannerHeight(), int(area.width()), int(area.height()));
    refreshBackground();
    m_fontHud->setVisible(!m_manager->showPriorDataPrompt());
    placeDock();
    syncWindows();
    update();
}

void CanvasView::syncWindows()
{
    const bool prompting = m_manager->showPriorDataPrompt();
    const QSizeF area = canvasAreaSize();
    QSet<QUuid> shown;
    for (const Workspace& workspace : m_manager->workspaces()) {
        if (prompting || workspace.isMinimized || shown.contains(workspace.id))
            continue;
        shown.insert(workspace.id);
        WindowFrameView*& frame = m_frames[workspace.id];
        const bool appearing = !frame;  // a window that was not drawn has nowhere to glide from
        if (!frame) {
            frame = new WindowFrameView(*m_manager, m_terminals, m_resizePacer, m_windowLayer);
            frame->show();
        }
        frame->setWorkspace(workspace.isMaximized ? CanvasGeometry::displayCopy(workspace, area) : workspace, area,
                            m_glideRequested && !appearing ? m_timings.windowGlideMs : 0);
    }
    // Minimized and closed windows leave the canvas; their terminals live on elsewhere.
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        if (shown.contains(it.key())) {
            ++it;
            continue;
        }
        delete it.value();
        it = m_frames.erase(it);
    }
    restack();
    placeFontHud();
    bringAppearedWindowsIntoReach();
}

void CanvasView::bringAppearedWindowsIntoReach()
{
    // Frames from a file (the saved state, an imported backup) may lie beyond this canvas. Each
    // window is checked once when it appears on the canvas on screen; a window the canvas later
    // shrinks away from stays where it is and comes back when it is focused from its pill.
    if (!isVisible() || m_manager->showPriorDataPrompt())
        return;
    QList<QUuid> appeared;
    QSet<QUuid> present;
    for (const Workspace& workspace : m_manager->workspaces()) {
        present.insert(workspace.id);
        if (!m_reachChecked.contains(workspace.id))
            appeared.append(workspace.id);
    }
    m_reachChecked = present;
    if (appeared.isEmpty())
        return;
    // Not from inside the change signal that is still being delivered.
    QTimer::singleShot(0, this, [this, appeared] { m_manager->bringAppearedWindowsIntoReach(appeared, canvasAreaSize()); });
}

void CanvasView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    bringAppearedWindowsIntoReach();
    // Nothing else asks for the keyboard when the windows first appear: without this the window
    // system's activation hands it to the first terminal in the widget chain.
    m_manager->focusActiveTerminal();
    if (ClickableTerminalView* view = terminalDrawnFocused())
        view->setFocus(Qt::OtherFocusReason);
}

bool CanvasView::focusNextPrevChild(bool)
{
    return true;
}

bool CanvasView::isStrayTerminalFocus(QObject* watched, QEvent* event) const
{
    if (event->type() != QEvent::FocusIn)
        return false;
    const auto* view = qobject_cast<const ClickableTerminalView*>(watched);
    if (!view || view->window() != window())
        return false;
    // A click into a terminal focuses its window; a terminal whose window is drawn focused (and
    // no field or sheet holds the keyboard) carries the flag.
    return static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason && !view->shouldFocusOnAttach();
}

bool CanvasView::eventFilter(QObject* watched, QEvent* event)
{
    if (isInputForCanvasUnderSheet(watched, event)) {
        if (event->type() == QEvent::MouseButtonPress)
            bringSheetToFront();
        return true;
    }
    if (!isStrayTerminalFocus(watched, event))
        return QWidget::eventFilter(watched, event);
    parkKeyboard();
    return true;
}

bool CanvasView::isSheetOpen() const
{
    return m_manager->showSettingsSheet() || m_manager->showHelpSheet();
}

bool CanvasView::isInputForCanvasUnderSheet(QObject* watched, QEvent* event) const
{
    // Caught where the window system delivers it, before the toolkit moves the keyboard on a
    // press: the main window itself, never its sheets and menus, which are windows of their own.
    const QObject* mainWindow = window()->windowHandle();
    if (!isSheetOpen() || !mainWindow || watched != mainWindow)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QWidget* target = window()->childAt(at);
        return target && (target == this || isAncestorOf(target));
    }
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // The application's keys work under a sheet, as they do inside it.
        return !KeyBindings::isApplicationKey(*static_cast<QKeyEvent*>(event));
    default:
        return false;
    }
}

void CanvasView::bringSheetToFront()
{
    const QList<QDialog*> sheets = window()->findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly);
    for (QDialog* sheet : sheets) {
        if (sheet->isVisible()) {
            sheet->raise();
            sheet->activateWindow();
        }
    }
}

ClickableTerminalView* CanvasView::terminalDrawnFocused() const
{
    const std::optional<QUuid> focused = m_manager->focusedWorkspaceId();
    const WindowFrameView* frame = focused ? m_frames.value(*focused) : nullptr;
    TerminalContainerView* host = frame ? frame->terminalHost() : nullptr;
    auto* view = host ? host->findChild<ClickableTerminalView*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return view && view->isVisible() && view->shouldFocusOnAttach() ? view : nullptr;
}

void CanvasView::parkKeyboard()
{
    // The keyboard the toolkit handed out goes where the rule puts it, at once: keys typed
    // straight after start-up must not wait for a later turn, nor land anywhere else.
    if (ClickableTerminalView* view = terminalDrawnFocused())
        view->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

QList<QWidget*> CanvasView::wantedStacking() const
{
    QList<QWidget*> stacking;
    const QList<QUuid> order = CanvasGeometry::stackingOrder(m_manager->workspaces(), m_manager->focusedWorkspaceId());
    for (const QUuid& id : order) {
        WindowFrameView* frame = m_frames.value(id);
        if (!frame)
            continue;
        // The overlay sits above the other windows and below the focused one.
        if (id == m_manager->focusedWorkspaceId())
            stacking << m_fontHud;
        stacking << frame->shadow() << frame;
    }
    if (!m_manager->focusedWorkspaceId() || !m_frames.contains(*m_manager->focusedWorkspaceId()))
        stacking << m_fontHud;
    return stacking;
}

void CanvasView::restack()
{
    // Raising a widget redraws it whole, and the windows are synced for every change of the
    // state object: only a stacking that differs from the one on screen is set again.
    const QList<QWidget*> wanted = wantedStacking();
    QList<QWidget*> current;
    for (QObject* child : m_windowLayer->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child); widget && wanted.contains(widget))
            current << widget;
    }
    if (current != wanted) {
        for (QWidget* widget : wanted)
            widget->raise();
    }
    const QList<QWidget*> layers = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    if (layers.isEmpty() || layers.last() != m_storageBanner)
        m_storageBanner->raise();
}

void CanvasView::placeDock()
{
    // The dock and the pad it raises above itself draw over the windows.
    m_dock->setVisible(isDockShown());
    m_dock->setGeometry(0, bannerHeight() + int(canvasAreaSize().height()), width(), int(CanvasGeometry::dockBarHeight));
    m_dock->setCanvasSize(CanvasGeometry::layoutCanvasSize(contentSize()));
    m_dock->raise();
}

void CanvasView::placeFontHud()
{
    const QSizeF area = canvasAreaSize();
    m_fontHud->move(int(area.width()) - hudRightInset - m_fontHud->width(), hudTopInset);
    m_fontHud->setCovered(CanvasGeometry::isFontHUDCovered(m_manager->workspaces(), area));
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
}

void CanvasView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const qreal scale = m_background.devicePixelRatio();
    // One plain copy per rectangle of the region: under a clip of several rectangles (windows
    // gliding over the canvas leave many) the painter would instead fill line by line, in a
    // pool of threads it wakes and waits for on every frame.
    for (const QRect& rect : event->region()) {
        painter.setClipRect(rect);
        const QRectF target(rect);
        painter.drawPixmap(target, m_background, QRectF(target.topLeft() * scale, target.size() * scale));
    }
}
