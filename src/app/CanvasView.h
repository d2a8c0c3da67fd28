#pragma once

#include "MotionTimings.h"
#include "TerminalResizePacer.h"
#include "WorkspaceManager.h"

#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QSizeF>
#include <QUuid>
#include <QWidget>

#include <memory>

class BottomDockView;
class CanvasFontHUDView;
class ClickableTerminalView;
class CloseConfirmationPresenter;
class MenuCommands;
class StorageProblemBanner;
class TerminalSide;
class WindowFrameView;

// The whole content of the main window. Owns the application's one WorkspaceManager, which talks to
// the same terminal side as the window frames, and lays out the canvas: themed background with its
// dot grid, the workspace windows stacked by focus, the font-size overlay in the top-right corner
// and the dock at the bottom.
class CanvasView : public QWidget
{
    Q_OBJECT

public:
    CanvasView(TerminalSide& terminals, MenuCommands& menuCommands,
               const WorkspaceManager::Options& options, QWidget* parent = nullptr);
    ~CanvasView() override;

    WorkspaceManager& manager() { return *m_manager; }
    bool isDockShown() const;
    QSizeF canvasAreaSize() const;
    CanvasFontHUDView& fontHud() { return *m_fontHud; }
    BottomDockView& dock() { return *m_dock; }
    CloseConfirmationPresenter& closeConfirmations() { return *m_closeConfirmations; }
    // The window frame of a shown workspace, or none.
    WindowFrameView* frameFor(const QUuid& workspaceId) const { return m_frames.value(workspaceId); }
    StorageProblemBanner& storageBanner() { return *m_storageBanner; }
    // The layer that holds the windows and the overlay, clipped to the canvas area.
    QWidget* windowLayer() const { return m_windowLayer; }

    // How long windows glide and overlays fade; tests set MotionTimings::none().
    void setMotionTimings(const MotionTimings& timings);
    // Runs a rearranging change of the state object; the windows glide to their new frames.
    void glide(const std::function<void()>& change);

    // While the preferences or the guide is up, the canvas takes no input (the sheets leave the
    // menu bar live for the mouse, so they are not modal to the whole window); a press on it
    // brings the sheet back to the front, with the keyboard.
    bool isSheetOpen() const;
    void bringSheetToFront();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Tab and Shift+Tab never walk the keyboard from terminal to terminal.
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectManager();
    void installShortcuts();
    void relayout();
    // The problem strip came, went or changed height: the windows' area follows.
    void canvasAreaChanged();
    // The canvas without the problem strip along its top.
    QSizeF contentSize() const;
    int bannerHeight() const;
    void refreshBackground();
    void placeDock();
    void placeFontHud();
    void syncWindows();
    void restack();
    // The window layer's widgets from bottom to top: each window's shadow, then the window.
    QList<QWidget*> wantedStacking() const;
    void bringAppearedWindowsIntoReach();
    void handBackKeyboardAfterModal();
    // True when a terminal of this window takes the keyboard against the focus rule: the toolkit
    // handing it out on its own (window activation, a focused widget hidden), not a click on it
    // and not a request for the window drawn focused.
    bool isStrayTerminalFocus(QObject* watched, QEvent* event) const;
    bool isInputForCanvasUnderSheet(QObject* watched, QEvent* event) const;
    // The active terminal of the window drawn focused, when it may hold the keyboard now.
    ClickableTerminalView* terminalDrawnFocused() const;
    // Gives the keyboard to that terminal, or else to the canvas itself, which passes every key
    // on unused.
    void parkKeyboard();
    void togglePreferences();

    TerminalSide& m_terminals;
    std::unique_ptr<WorkspaceManager> m_manager;
    QWidget* m_windowLayer;
    CanvasFontHUDView* m_fontHud;
    BottomDockView* m_dock;
    CloseConfirmationPresenter* m_closeConfirmations;
    StorageProblemBanner* m_storageBanner = nullptr;
    // Before the frames: they name it to the end.
    TerminalResizePacer m_resizePacer;
    QHash<QUuid, WindowFrameView*> m_frames;
    QSet<QUuid> m_reachChecked;    // windows already checked against the canvas on screen
    bool m_hadActiveModal = false;
    bool m_hasBeenShown = false;
    MotionTimings m_timings;
    bool m_glideRequested = false;
    QPixmap m_background;   // background colour and dots, rebuilt on resize or theme
};
