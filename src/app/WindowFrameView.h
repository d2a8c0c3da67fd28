#pragma once

#include "WindowShadow.h"
#include "ThemePalette.h"
#include "Workspace.h"

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <optional>
#include <utility>

#include "TerminalContainerView.h"

class CornerResizeGrip;
class QVariantAnimation;
class TerminalResizePacer;
class TerminalSide;
class WindowHeaderBar;
class WorkspaceManager;

// The chrome of one workspace window on the canvas: a rounded, bordered panel with its header,
// a divider and the content area that hosts the active tab's terminal, plus the corner grip.
// A header drag or a grip drag only moves or resizes this widget while the pointer moves; the
// model changes once, on release. A rearrangement glides the drawn frame to the stored one; the
// terminal keeps its size during the glide and gets the final one once, at its end.
class WindowFrameView : public QWidget
{
    Q_OBJECT

public:
    // The terminals of the window's tabs come from `terminals`, the state object's terminal side.
    // Terminals take their sizes at the end of a glide in turn, through `resizes`.
    WindowFrameView(WorkspaceManager& manager, TerminalSide& terminals, TerminalResizePacer& resizes,
                    QWidget* canvasLayer);
    ~WindowFrameView() override;

    // The workspace as drawn (for a maximized one, the canvas's display copy) and the canvas size.
    // With a glide time the window moves there from where it is drawn now; otherwise at once.
    void setWorkspace(const Workspace& workspace, const QSizeF& canvasSize, int glideMs = 0);
    // Re-reads focus, theme, running marks and names from the state object.
    void refresh();

    const Workspace& workspace() const { return m_workspace; }
    bool isFocused() const;
    // Where the window is drawn: stored frame plus any live drag or resize, within the rules of
    // the minimum size and the canvas's top-left edges.
    QRect frameRect() const;
    bool isGliding() const;
    WindowShadow* shadow() const { return m_shadow; }
    WindowHeaderBar* header() const { return m_header; }
    CornerResizeGrip* grip() const { return m_grip; }
    QWidget* contentArea() const { return m_content; }
    // The host of the active tab's terminal; none when the workspace has no tab.
    TerminalContainerView* terminalHost() const { return m_terminalHost; }
    // True when the active tab's terminal may hold the keyboard.
    bool terminalMayTakeFocus() const;

signals:
    void terminalFocusRuleChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The focus and theme the frame was last drawn with.
    std::optional<std::pair<bool, ThemePalette>> m_paintedLook;
    void layoutChildren();
    void fitTerminal();
    // Hosts the active tab's terminal, replacing the host when the active tab changed.
    void syncTerminalHost();
    void placeShadow();
    // Draws the window at frameRect(), gliding there when asked to and when it moves at all.
    void showFrame(int glideMs);
    void finishResize(const QPointF& translation);
    int headerHeight() const;

    WorkspaceManager& m_manager;
    TerminalSide& m_terminals;
    TerminalResizePacer& m_resizes;
    Workspace m_workspace;
    QSizeF m_canvasSize;
    QPointF m_dragOffset;
    QPointF m_resizeOffset;
    bool m_pressed = false;
    bool m_pressedInHeader = false;
    bool m_dragging = false;
    int m_dragDistance = 1;  // how far the pointer travels before a press on the header drags
    QPointF m_pressPoint;

    WindowHeaderBar* m_header;
    QWidget* m_content;
    CornerResizeGrip* m_grip;
    QPointer<TerminalContainerView> m_terminalHost;
    QPointer<WindowShadow> m_shadow;  // a sibling: the layer may delete it first
    QVariantAnimation* m_glide;
    bool m_gliding = false;
};
