#pragma once

#include "InlineRenameField.h"
#include "ThemePalette.h"
#include "Workspace.h"

#include <QWidget>

#include <optional>
#include <utility>

class ElidedLabel;
class QLabel;
class QPushButton;
class WindowTabStrip;
class WindowTitleView;
class WorkspaceManager;

// The header row of a workspace window: title (or its rename field), separator, tab strip,
// foreground-process label and the minimize, maximize and close buttons. Presses that no control
// takes pass on to the window frame, which turns them into a focus click or a header drag.
class WindowHeaderBar : public QWidget
{
    Q_OBJECT

public:
    WindowHeaderBar(WorkspaceManager& manager, QWidget* parent = nullptr);

    void setWorkspace(const Workspace& workspace, bool focused);
    // True while the title or a tab is being renamed: the terminal leaves the keyboard alone.
    bool isRenaming() const;

    WindowTitleView* titleView() const { return m_title; }
    InlineRenameField* titleField() const { return m_titleField; }
    WindowTabStrip* tabStrip() const { return m_tabs; }
    ElidedLabel* processLabel() const { return m_process; }
    QPushButton* minimizeButton() const { return m_minimize; }
    QPushButton* maximizeButton() const { return m_maximize; }
    QPushButton* closeButton() const { return m_close; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void renamingChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The focus and theme the bar was last drawn with.
    std::optional<std::pair<bool, ThemePalette>> m_paintedLook;
    QPushButton* makeWindowButton(const QString& text, const QColor& colour, const QString& tooltip);
    void startTitleRename();
    // Places the items by their priorities (see WindowHeaderLayout).
    void layoutItems();
    void commitTitleRename(const QString& draft);
    void endTitleRename();

    WorkspaceManager& m_manager;
    Workspace m_workspace;
    bool m_focused = false;
    mutable int m_naturalHeight = -1;  // sizeHint's height, measured when first asked for
    WindowTitleView* m_title;
    InlineRenameField* m_titleField;
    QLabel* m_separator;
    WindowTabStrip* m_tabs;
    ElidedLabel* m_process;
    QPushButton* m_minimize;
    QPushButton* m_maximize;
    QPushButton* m_close;
};
