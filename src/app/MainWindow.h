#pragma once

#include <QMainWindow>
#include <QPointer>

class AboutDialog;
class CanvasView;
class MenuCommands;

// The one main window: the canvas as its content and the menu bar. Quitting from the menu and
// closing the window take the same road, through closeEvent.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(CanvasView* canvas, MenuCommands& menuCommands, QWidget* parent = nullptr);

    CanvasView& canvas() { return *m_canvas; }
    void bringToFront();

private:
    void buildMenus(MenuCommands& menuCommands);
    void showAboutPanel();

    CanvasView* m_canvas;
    QPointer<AboutDialog> m_about;
};
