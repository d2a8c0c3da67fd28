#include "WindowFrameView.h"

#include "ClickableLabel.h"
#include "CornerResizeGrip.h"
#include "NamedColors.h"
#include "PaletteColors.h"
#include "TerminalContainerView.h"
#include "TerminalResizePacer.h"
#include "TerminalSide.h"
#include "WindowChromePainter.h"
#include "WindowHeaderBar.h"
#include "WindowShadow.h"
#include "WorkspaceManager.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

// The header sits inside the border; the content keeps clear of the rounded corners so the
// opaque terminal never pokes out of them.
constexpr int headerInset = 2;
constexpr int contentInset = 4;

} // namespace

WindowFrameView::WindowFrameView(WorkspaceManager& manager, TerminalSide& terminals, TerminalResizePacer& resizes,
                                 QWidget* canvasLayer)
    : QWidget(canvasLayer), m_manager(manager), m_terminals(terminals), m_resizes(resizes)
{
    m_shadow = new WindowShadow(canvasLayer);
    m_header = new WindowHeaderBar(manager, this);
    m_content = new QWidget(this);
    m_grip = new CornerResizeGrip(this);
    m_glide = new QVariantAnimation(this);
    m_glide->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_glide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (m_gliding)
            setGeometry(value.toRect());
    });
    connect(m_glide, &QVariantAnimation::finished, this, [this] {
        m_gliding = false;
        setGeometry(frameRect());
        // The terminal's one resize of the glide, in turn with the other windows' (the header and
        // content area took each step's size already).
        m_resizes.request(this, [this] { fitTerminal(); });
    });

    connect(m_header, &WindowHeaderBar::renamingChanged, this, &WindowFrameView::terminalFocusRuleChanged);
    connect(this, &WindowFrameView::terminalFocusRuleChanged, this, &WindowFrameView::syncTerminalHost);
    connect(m_grip, &CornerResizeGrip::resizeMoved, this, [this](const QPointF& translation) {
        m_resizeOffset = translation;
        showFrame(0);
    });
    connect(m_grip, &CornerResizeGrip::resizeFinished, this, &WindowFrameView::finishResize);
    connect(m_grip, &CornerResizeGrip::resizeCancelled, this, [this] {
        m_resizeOffset = {};
        showFrame(0);
    });
}

WindowFrameView::~WindowFrameView()
{
    // The host hands its terminal back (detached, shell running) before the frame goes.
    delete m_terminalHost;
    delete m_shadow;
}

void WindowFrameView::setWorkspace(const Workspace& workspace, const QSizeF& canvasSize, int glideMs)
{
    m_workspace = workspace;
    m_canvasSize = canvasSize;
    showFrame(glideMs);
    refresh();
}

void WindowFrameView::refresh()
{
    m_header->setWorkspace(m_workspace, isFocused());
    // Moving or resizing a maximized window would overwrite the frame it returns to.
    m_grip->setVisible(!m_workspace.isMaximized);
    m_grip->setEnabled(!m_workspace.isMaximized);
    // A redraw for a poll or a focus change lets a running glide go on to where it is heading.
    if (!m_gliding || m_glide->endValue().toRect() != frameRect())
        showFrame(0);
    syncTerminalHost();
    placeShadow();
    // Only a new look needs a redraw here (a new size redraws on its own): every window is
    // refreshed for any change of the state object, and a redraw of all of them would hold up
    // the first frame of a glide.
    const std::pair look(isFocused(), m_manager.activeTheme().palette());
    if (look != m_paintedLook) {
        m_paintedLook = look;
        update();
    }
}

bool WindowFrameView::isFocused() const
{
    return m_manager.focusedWorkspaceId() == m_workspace.id;
}

bool WindowFrameView::terminalMayTakeFocus() const
{
    return isFocused() && !m_header->isRenaming() && !m_manager.hasActiveModal();
}

void WindowFrameView::syncTerminalHost()
{
    const std::optional<TabItem> tab = m_workspace.activeTab();
    if (m_terminalHost && (!tab || m_terminalHost->tabId() != tab->id))
        delete m_terminalHost;
    if (!tab)
        return;
    const QUuid workspaceId = m_workspace.id;
    WorkspaceManager* manager = &m_manager;
    auto focusWorkspace = [manager, workspaceId] { manager->focusWorkspace(workspaceId); };
    if (m_terminalHost) {
        m_terminalHost->updateHost(terminalMayTakeFocus(), focusWorkspace);
        return;
    }
    TerminalContainerView::Tab hosted;
    hosted.tabId = tab->id;
    hosted.workingDirectory = tab->workingDirectory;
    hosted.historyPath = tab->customHistoryPath;
    hosted.enableSyntaxHighlighting = m_manager.enableSyntaxHighlighting();
    hosted.enableAutosuggestions = m_manager.enableAutosuggestions();
    m_terminalHost = new TerminalContainerView(m_terminals, hosted, terminalMayTakeFocus(), focusWorkspace, m_content);
    m_terminalHost->setGeometry(m_content->rect());
    m_terminalHost->show();
    m_grip->raise();
}

QRect WindowFrameView::frameRect() const
{
    const double x = std::max(m_workspace.x + m_dragOffset.x(), 0.0);
    const double y = std::max(m_workspace.y + m_dragOffset.y(), 0.0);
    const double width = std::max(m_workspace.width + m_resizeOffset.x(), Workspace::minimumWidth);
    const double height = std::max(m_workspace.height + m_resizeOffset.y(), Workspace::minimumHeight);
    return QRect(int(std::lround(x)), int(std::lround(y)), int(std::lround(width)), int(std::lround(height)));
}

bool WindowFrameView::isGliding() const
{
    return m_gliding;
}

void WindowFrameView::showFrame(int glideMs)
{
    const QRect target = frameRect();
    if (m_gliding && m_glide->endValue().toRect() == target)
        return;
    // A new glide starts from where the window is drawn now, even halfway through another.
    const QRect from = geometry();
    const bool wasGliding = m_gliding;
    m_gliding = false;
    m_glide->stop();
    if (glideMs <= 0 || from == target || !isVisible()) {
        setGeometry(target);
        if (wasGliding)
            layoutChildren();  // the terminal held its size for the glide that was cut short
        return;
    }
    // Setting the ends announces the value at the animation's old time, the end of the last
    // glide: taken up, it would lay the window out at its target and back at once.
    m_glide->setDuration(glideMs);
    m_glide->setStartValue(from);
    m_glide->setEndValue(target);
    m_gliding = true;
    m_glide->start();
}

int WindowFrameView::headerHeight() const
{
    return m_header->sizeHint().height();
}

void WindowFrameView::resizeEvent(QResizeEvent*)
{
    layoutChildren();
    placeShadow();
}

void WindowFrameView::moveEvent(QMoveEvent*)
{
    placeShadow();
}

void WindowFrameView::layoutChildren()
{
    const int header = headerHeight();
    m_header->setGeometry(headerInset, headerInset, width() - 2 * headerInset, header);
    const int contentTop = headerInset + header + 1;
    m_content->setGeometry(contentInset, contentTop, width() - 2 * contentInset,
                           std::max(0, height() - contentTop - contentInset));
    fitTerminal();
    m_grip->move(width() - contentInset - m_grip->width(), height() - contentInset - m_grip->height());
    m_grip->raise();
}

void WindowFrameView::fitTerminal()
{
    // While gliding the terminal keeps its size (its grid and the program's window size stay);
    // the content area clips it or shows the window's background beside it.
    if (m_terminalHost && !m_gliding)
        m_terminalHost->setGeometry(m_content->rect());
}

void WindowFrameView::placeShadow()
{
    const ThemePalette palette = m_manager.activeTheme().palette();
    const bool focused = isFocused();
    m_shadow->follow(geometry(),
                     focused ? toQColor(palette.windowFocusedShadow) : toQColor(NamedColors::black.withOpacity(0.6)),
                     focused ? 16 : 6, palette.windowCornerRadius, 4,
                     toQColor(palette.windowBackground).alpha() == 255);
    m_shadow->setVisible(isVisible());
    m_shadow->stackUnder(this);
}

void WindowFrameView::paintEvent(QPaintEvent*)
{
    const ThemePalette palette = m_manager.activeTheme().palette();
    const bool focused = isFocused();
    WindowChromePainter::FrameLook look;
    look.background = toQColor(palette.windowBackground);
    look.border = toQColor(focused ? palette.windowFocusedBorder : palette.windowUnfocusedBorder);
    look.divider = toQColor(focused ? palette.headerFocusedDivider : palette.headerUnfocusedDivider);
    look.borderWidth = focused ? 1.75 : 1.0;
    look.cornerRadius = palette.windowCornerRadius;
    look.dividerInset = headerInset;
    look.dividerY = headerInset + headerHeight() + 0.5;
    QPainter painter(this);
    WindowChromePainter::paintFrame(painter, size(), look);
}

void WindowFrameView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_dragging = false;
    m_pressPoint = event->globalPosition();
    m_pressedInHeader = event->position().y() < headerInset + headerHeight();
    // A press on a tab's label keeps its click until the pointer has clearly travelled.
    const bool onLabel = qobject_cast<const ClickableLabel*>(childAt(event->position().toPoint()));
    m_dragDistance = onLabel ? QApplication::startDragDistance() : 1;
}

void WindowFrameView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || !m_pressedInHeader || m_workspace.isMaximized)
        return;
    const QPointF translation = event->globalPosition() - m_pressPoint;
    if (!m_dragging && translation.manhattanLength() < m_dragDistance)
        return;
    m_dragging = true;
    m_dragOffset = translation;
    showFrame(0);
}

void WindowFrameView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    const QUuid id = m_workspace.id;
    if (!m_dragging) {
        m_manager.focusWorkspace(id);
        return;
    }
    m_dragging = false;
    const QPointF translation = event->globalPosition() - m_pressPoint;
    const QPointF rawPosition(m_workspace.x + translation.x(), m_workspace.y + translation.y());
    m_dragOffset = {};
    m_manager.updateWorkspacePositionWithSnapping(id, rawPosition, m_canvasSize);
    // Dropped past the canvas's right or bottom edge, the window would be lost: its header stays
    // where it can be grabbed again.
    m_manager.bringIntoReach({id}, m_canvasSize);
    m_manager.focusWorkspace(id);
    m_manager.saveState();
}

void WindowFrameView::finishResize(const QPointF& translation)
{
    const QUuid id = m_workspace.id;
    const QSizeF size(m_workspace.width + translation.x(), m_workspace.height + translation.y());
    m_resizeOffset = {};
    m_manager.updateWorkspaceSize(id, size);
    m_manager.bringIntoReach({id}, m_canvasSize);
    m_manager.saveState();
    showFrame(0);
}
