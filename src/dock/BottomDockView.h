#pragma once

#include "ArrangementGlide.h"
#include "MotionTimings.h"
#include "FadingSnapshot.h"
#include "WindowShadow.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QTimer>
#include <QUuid>
#include <QWidget>

class DockWorkspacePillView;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class TilePresetPad;
class WorkspaceManager;

// The bar along the bottom of the canvas: one pill per workspace in list order, then the tile,
// fit, new-workspace and preferences buttons. Hovering the tile button opens the tile pad above
// it, which closes 0.6 seconds after the pointer has left both. The bar changes no state itself:
// every click calls a state-object operation or sets one of its presentation flags.
//
// The pad rises above the bar over the canvas, so it lives in the bar's parent widget; the bar
// owns it all the same and removes it when it goes.
class BottomDockView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 42;
    static constexpr int untiledTileButtonWidth = 88;
    static constexpr int tiledTileButtonWidth = 140;
    static constexpr int padCloseDelayMs = 600;
    // The hover bridge fills the gap between the pad and the tile button's top edge.
    static constexpr int hoverBridgeHeight = 8;
    static constexpr int padShadowBlur = 10;
    static constexpr int padShadowOffset = -4;  // cast upwards, away from the bar

    BottomDockView(WorkspaceManager& manager, QWidget* parent);
    ~BottomDockView() override;

    // The canvas sets the runner that makes its windows glide; the dock's rearranging actions
    // (undo tiling, fit, presets, saved layouts, pill drops) run through it.
    ArrangementGlide& arrangementGlide() { return m_canvasGlide; }
    void setMotionTimings(const MotionTimings& timings);

    // The area that tiling and fitting arrange the windows in.
    void setCanvasSize(const QSizeF& size);
    QSizeF canvasSize() const { return m_canvasSize; }

    // The pills in list order, one per workspace id.
    QList<DockWorkspacePillView*> pills() const;
    DockWorkspacePillView* pillFor(const QUuid& workspaceId) const { return m_pills.value(workspaceId); }
    QScrollArea* pillStrip() const { return m_strip; }
    QPushButton* tileButton() const { return m_tile; }
    QPushButton* fitButton() const { return m_fit; }
    QPushButton* newWorkspaceButton() const { return m_newWorkspace; }
    QPushButton* preferencesButton() const { return m_preferences; }
    // The pad with the hover bridge below it; shown while the state object asks for the pad.
    QWidget* padOverlay() const { return m_padOverlay; }
    TilePresetPad* pad() const { return m_pad; }
    QWidget* hoverBridge() const { return m_bridge; }
    WindowShadow* padShadow() const { return m_padShadow; }
    // The closing pad's picture while it fades.
    FadingSnapshot* padFade() const { return m_padFade; }
    QTimer& closeTimer() { return m_closeTimer; }
    bool isHoveringTileButton() const { return m_hoveringTileButton; }
    bool isHoveringTilePad() const { return m_hoveringTilePad; }

    // The pointer entered the tile button, the pad or the bridge: open at once, cancel any close.
    void userHoveredPadOrButton();
    // The pointer left the tile button or the pad: close later, unless it comes back.
    void userExitedPadOrButton();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* makeButton(const QString& text);
    void buildPad();
    void syncPills();
    void updateButtons();
    void placePad();
    void closePadIfLeft();
    void fadePadOut();
    void hidePad();
    void glidePills(const QHash<DockWorkspacePillView*, int>& oldPositions);

    WorkspaceManager& m_manager;
    QSizeF m_canvasSize;
    QScrollArea* m_strip;
    QWidget* m_pillRow;
    QHBoxLayout* m_pillLayout;
    QHash<QUuid, DockWorkspacePillView*> m_pills;
    QList<QUuid> m_pillOrder;
    QPushButton* m_tile;
    QPushButton* m_fit;
    QPushButton* m_newWorkspace;
    QPushButton* m_preferences;
    QPointer<QWidget> m_padOverlay;
    TilePresetPad* m_pad = nullptr;
    QWidget* m_bridge = nullptr;
    QPointer<WindowShadow> m_padShadow;
    QPointer<FadingSnapshot> m_padFade;
    bool m_hoveringTileButton = false;
    bool m_hoveringTilePad = false;
    QTimer m_closeTimer;
    MotionTimings m_timings;
    ArrangementGlide m_canvasGlide;
    ArrangementGlide m_glide;      // the canvas's glide, with the pills gliding as well
    bool m_pillsGlide = false;
};
