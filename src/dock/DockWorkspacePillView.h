#pragma once

#include "InlineRenameField.h"
#include "ThemePalette.h"
#include "Workspace.h"

#include <QColor>
#include <QPoint>
#include <QWidget>

class QMenu;
class QMimeData;
class WorkspaceManager;

// One pill of the dock: a workspace window, shown or minimized. Shows the name with its tab count
// and running mark, focuses the window on a click, renames it inline on a double click, reorders
// the windows by dragging pills onto each other and offers a context menu. The dock keeps one pill
// per workspace id and hands it the current record; the pill's own state survives reorders.
class DockWorkspacePillView : public QWidget
{
    Q_OBJECT

public:
    struct Look
    {
        QColor background;
        QColor border;
        double borderWidth = 1;
        QColor title;
        bool operator==(const Look&) const = default;
    };
    struct State
    {
        bool targeted = false;
        bool focused = false;
        bool minimized = false;
        bool hovered = false;
    };

    DockWorkspacePillView(WorkspaceManager& manager, QWidget* parent = nullptr);

    void setWorkspace(const Workspace& workspace, bool focused);
    // The canvas a window focused from the pill is brought back onto when it was out of reach.
    void setCanvasSize(const QSizeF& size) { m_canvasSize = size; }
    const Workspace& workspace() const { return m_workspace; }

    // "[ name (tabs)* ]": the tab count from two tabs on, the star while a command runs.
    static QString formattedTitle(const QString& name, qsizetype tabCount, bool running);
    // The first matching state decides: drop target, focused, minimized, hovered, plain.
    static Look lookFor(const State& state, const ThemePalette& palette);
    // The typed name less the spaces and tabs around it; line breaks stay.
    static QString trimmedName(const QString& draft);

    QString title() const;
    bool isFocused() const { return m_focused; }
    bool isTargeted() const { return m_targeted; }
    bool isHovered() const { return m_hovered; }
    bool isEditingName() const { return m_editingName; }
    InlineRenameField* nameField() const { return m_nameField; }
    Look look() const;

    void startRename();
    void commitRename();
    void cancelRename();
    // The menu of a secondary click; the caller owns it.
    QMenu* createContextMenu(QWidget* parent);
    // The image under the pointer while the pill is dragged.
    QPixmap dragPreview() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QRect titleRect() const;
    QSize contentSize() const;
    void setTargeted(bool targeted);
    void endRename();
    void finishRename(const QString& draft);
    void focusFromDock();
    void startDrag();

    WorkspaceManager& m_manager;
    Workspace m_workspace;
    bool m_focused = false;
    bool m_targeted = false;
    bool m_hovered = false;
    bool m_editingName = false;
    InlineRenameField* m_nameField;
    QSizeF m_canvasSize;
    QPoint m_pressPosition;
    bool m_pressed = false;
};
