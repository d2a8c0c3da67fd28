#pragma once

#include "WorkspaceManager.h"

#include <QPixmap>
#include <QSizeF>
#include <QWidget>

#include <memory>

class CanvasFontHUDView;
class MenuCommands;
class TerminalSessionInterface;

// The whole content of the main window. Owns the application's one WorkspaceManager and lays out
// the canvas: themed background with its dot grid, the workspace windows stacked by focus, the
// font-size overlay in the top-right corner and the dock band at the bottom.
class CanvasView : public QWidget
{
    Q_OBJECT

public:
    CanvasView(TerminalSessionInterface& terminals, MenuCommands& menuCommands,
               const WorkspaceManager::Options& options, QWidget* parent = nullptr);
    ~CanvasView() override;

    WorkspaceManager& manager() { return *m_manager; }
    bool isDockShown() const;
    QSizeF canvasAreaSize() const;
    CanvasFontHUDView& fontHud() { return *m_fontHud; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void connectManager();
    void installShortcuts();
    void relayout();
    void refreshBackground();
    void placeFontHud();

    std::unique_ptr<WorkspaceManager> m_manager;
    CanvasFontHUDView* m_fontHud;
    QPixmap m_background;   // background colour, dots and dock band, rebuilt on resize or theme
};
