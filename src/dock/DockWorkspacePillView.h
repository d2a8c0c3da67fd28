#pragma once

#include "InlineRenameField.h"
#include "PillDropMarker.h"
#include "ThemePalette.h"
#include "Workspace.h"

#include <QColor>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class ArrangementGlide;
class QLineEdit;
class QVariantAnimation;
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
    ~DockWorkspacePillView() override;

    void setWorkspace(const Workspace& workspace, bool focused);
    // A drop's reorder runs through it, so the pills and windows glide to their new places.
    void setArrangementGlide(const ArrangementGlide* glide) { m_glide = glide; }
    void setDropTargetDuration(int milliseconds);
    // The canvas a window focused from the pill is brought back onto when it was out of reach.
    void setCanvasSize(const QSizeF& size) { m_canvasSize = size; }
    const Workspace& workspace() const { return m_workspace; }
    // True while the pill's own drag runs its event loop: the pill, which owns the drag, must
    // outlive that loop even when its window closes meanwhile.
    bool isDragging() const { return m_dragging; }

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
    // The bar beside the pill while a drag is over it; none before the first drag.
    PillDropMarker* dropMarker() const { return m_dropMarker; }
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

signals:
    // The drag's event loop has returned.
    void dragEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QRect titleRect() const;
    QSize contentSize() const;
    void setTargeted(bool targeted);
    // A pill dragged from further left lands after this one, from further right before it.
    bool dropLandsAfter(const QMimeData& dragged) const;
    void placeDropMarker();
    void endRename();
    void finishRename(const QString& draft);
    void focusFromDock();
    void startDrag();
    // The rename field fills the title's place, growing and shrinking with the pill.
    void placeNameField();
    // A popup menu holds the pointer while it is open; the hover look is judged again after it.
    void refreshHover();

    WorkspaceManager& m_manager;
    const ArrangementGlide* m_glide = nullptr;
    QVariantAnimation* m_targetAnimation;
    double m_targetProgress = 0;  // 0 plain, 1 drop target; animated
    QPointer<PillDropMarker> m_dropMarker;  // a sibling: the strip may delete it first
    bool m_dropAfter = false;
    bool m_marksDrop = true;
    QString m_shownTitle;  // the title the pill's width was last measured for
    Workspace m_workspace;
    bool m_focused = false;
    bool m_targeted = false;
    bool m_hovered = false;
    bool m_editingName = false;
    InlineRenameField* m_nameField;
    QSizeF m_canvasSize;
    QPoint m_pressPosition;
    bool m_pressed = false;
    bool m_dragging = false;
};
