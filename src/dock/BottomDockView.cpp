#include "BottomDockView.h"

#include "ChromeFonts.h"
#include "PaletteColors.h"
#include "PlainText.h"
#include "DockWorkspacePillView.h"
#include "FadingSnapshot.h"
#include "KeyBindings.h"
#include "NamedColors.h"
#include "TilePresetPad.h"
#include "WindowShadow.h"
#include "WorkspaceManager.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr int barInset = 12;
constexpr int barVerticalInset = 6;
constexpr int partSpacing = 8;
constexpr int buttonSpacing = 6;
constexpr int minimumStripWidth = 40;
constexpr int pillSpacing = 6;

struct ButtonLook
{
    ThemeColor text;
    ThemeColor fill;
    ThemeColor stroke;
    int horizontalPadding;
};

QString buttonStyle(const ButtonLook& look)
{
    return QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 4px;"
                          " padding: 4px %4px; }")
        .arg(toCss(look.text), toCss(look.fill), toCss(look.stroke))
        .arg(look.horizontalPadding);
}

} // namespace

BottomDockView::BottomDockView(WorkspaceManager& manager, QWidget* parent) : QWidget(parent), m_manager(manager)
{
    setFixedHeight(barHeight);
    auto* layout = new QHBoxLayout(this);
    // Each pill carries the 6-point gap before it, so the first pill's edge still stands 12 in.
    layout->setContentsMargins(barInset - 6, barVerticalInset, barInset, barVerticalInset);
    layout->setSpacing(0);

    m_strip = new QScrollArea(this);
    m_strip->setFrameShape(QFrame::NoFrame);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setWidgetResizable(true);
    m_strip->setFocusPolicy(Qt::NoFocus);
    m_strip->setMinimumWidth(minimumStripWidth);
    m_strip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_strip->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_strip->viewport()->setAutoFillBackground(false);
    m_strip->viewport()->installEventFilter(this);
    m_pillRow = new QWidget;
    m_pillLayout = new QHBoxLayout(m_pillRow);
    // Room beside the first and last pill for the drop marker that stands in the gaps.
    m_pillLayout->setContentsMargins(pillSpacing, 0, pillSpacing, 0);
    m_pillLayout->setSpacing(pillSpacing);
    m_pillLayout->addStretch(1);
    m_strip->setWidget(m_pillRow);
    m_pillRow->setAutoFillBackground(false);  // setWidget turns it on; the bar shows through
    layout->addWidget(m_strip, 1);
    layout->addSpacing(partSpacing);

    m_tile = makeButton(QString());
    m_fit = makeButton(QString());
    m_newWorkspace = makeButton(QStringLiteral("[ + ]"));
    m_preferences = makeButton(QStringLiteral("[ \u2699 ]"));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(buttonSpacing);
    for (QPushButton* button : {m_tile, m_fit, m_newWorkspace, m_preferences})
        buttons->addWidget(button, 0, Qt::AlignVCenter);
    layout->addLayout(buttons);

    using namespace NamedColors;
    m_newWorkspace->setFont(ChromeFonts::monospaced(13, QFont::Bold));
    m_newWorkspace->setStyleSheet(buttonStyle({green, green.withOpacity(0.12), green.withOpacity(0.4), 10}));
    m_newWorkspace->setToolTip(PlainText::tooltip(QStringLiteral("Spawn a new Workspace window")));
    m_preferences->setStyleSheet(
        buttonStyle({gray.withOpacity(0.85), white.withOpacity(0.08), white.withOpacity(0.18), 7}));
    m_preferences->setToolTip(PlainText::tooltip(
        QStringLiteral("Preferences & Settings (%1)").arg(KeyBindings::displayText(KeyBindings::Action::Preferences))));
    m_fit->setToolTip(PlainText::tooltip(QStringLiteral("Fit windows inside current canvas without overflowing")));
    m_tile->installEventFilter(this);

    connect(m_tile, &QPushButton::clicked, this, [this] {
        // Not tiled: the presets are reached by hovering, so a click does nothing.
        if (!m_manager.isTiled())
            return;
        m_glide.run([this] {
            m_manager.undoTile();
            m_manager.setShowTileModal(false);
        });
    });
    connect(m_fit, &QPushButton::clicked, this, [this] { m_glide.run([this] { m_manager.fitToCanvas(m_canvasSize); }); });
    connect(m_newWorkspace, &QPushButton::clicked, this, [this] {
        m_manager.createWorkspace(QStringLiteral("Workspace %1").arg(m_manager.workspaces().size() + 1));
    });
    connect(m_preferences, &QPushButton::clicked, this, [this] { m_manager.setShowSettingsSheet(true); });

    m_closeTimer.setSingleShot(true);
    m_closeTimer.setInterval(padCloseDelayMs);
    connect(&m_closeTimer, &QTimer::timeout, this, &BottomDockView::closePadIfLeft);

    m_glide.setRunner([this](const ArrangementGlide::Change& change) {
        const bool outer = !m_pillsGlide;
        m_pillsGlide = true;
        m_canvasGlide.run(change);
        if (outer)
            m_pillsGlide = false;
    });
    buildPad();

    // Once per operation that changed the windows, the focus or the running marks.
    connect(&m_manager, &WorkspaceManager::changed, this, [this](WorkspaceManager::Changes changes) {
        using Change = WorkspaceManager::Change;
        if (changes.testAnyFlags(Change::workspaces | Change::focusedWorkspaceId | Change::runningTabIds))
            syncPills();
    });
    connect(&m_manager, &WorkspaceManager::activeThemeChanged, this, [this] {
        syncPills();
        update();
    });
    for (const auto changed : {&WorkspaceManager::isTiledChanged, &WorkspaceManager::isFittedChanged})
        connect(&m_manager, changed, this, &BottomDockView::updateButtons);
    for (const auto changed : {&WorkspaceManager::showTileModalChanged, &WorkspaceManager::savedLayoutsChanged})
        connect(&m_manager, changed, this, &BottomDockView::placePad);
    syncPills();
    updateButtons();
}

BottomDockView::~BottomDockView()
{
    // The pad lives in the parent widget; it goes with the bar, before the state object does.
    delete m_padOverlay.data();
    delete m_padShadow.data();
    delete m_padFade.data();
}

QPushButton* BottomDockView::makeButton(const QString& text)
{
    auto* button = new QPushButton(text, this);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(ChromeFonts::monospaced(12, QFont::DemiBold));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

void BottomDockView::buildPad()
{
    QWidget* host = parentWidget() ? parentWidget() : this;
    // Shadow, pad and fading picture are plain siblings painted where they stand: the shadow and
    // the picture take no input, so what the pad shows is exactly what takes its clicks.
    m_padShadow = new WindowShadow(host);
    m_padShadow->hide();
    m_padOverlay = new QWidget(host);
    auto* column = new QVBoxLayout(m_padOverlay);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetFixedSize);
    m_pad = new TilePresetPad(m_manager, m_padOverlay);
    m_pad->setArrangementGlide(&m_glide);
    m_bridge = new QWidget(m_padOverlay);
    m_bridge->setFixedHeight(hoverBridgeHeight);
    column->addWidget(m_pad);
    column->addWidget(m_bridge);
    m_pad->installEventFilter(this);
    m_bridge->installEventFilter(this);
    m_padOverlay->hide();
    m_padFade = new FadingSnapshot(host);
}

void BottomDockView::setMotionTimings(const MotionTimings& timings)
{
    m_timings = timings;
    m_pad->setMotionTimings(timings);
    for (DockWorkspacePillView* pill : std::as_const(m_pills))
        pill->setDropTargetDuration(timings.dropTargetMs);
}

void BottomDockView::setCanvasSize(const QSizeF& size)
{
    m_canvasSize = size;
    m_pad->setCanvasSize(size);
    for (DockWorkspacePillView* pill : std::as_const(m_pills))
        pill->setCanvasSize(size);
}

QList<DockWorkspacePillView*> BottomDockView::pills() const
{
    QList<DockWorkspacePillView*> pills;
    for (const QUuid& id : m_pillOrder)
        pills.append(m_pills.value(id));
    return pills;
}

void BottomDockView::syncPills()
{
    const std::optional<QUuid> focusedId = m_manager.focusedWorkspaceId();
    QHash<DockWorkspacePillView*, int> oldPositions;
    if (m_pillsGlide)
        for (DockWorkspacePillView* pill : std::as_const(m_pills))
            oldPositions.insert(pill, pill->x());
    QList<QUuid> order;
    QSet<QUuid> present;
    for (const Workspace& workspace : m_manager.workspaces()) {
        if (present.contains(workspace.id))
            continue;  // only a hand-edited file repeats an id; one pill per id
        present.insert(workspace.id);
        DockWorkspacePillView*& pill = m_pills[workspace.id];
        if (!pill) {
            pill = new DockWorkspacePillView(m_manager, m_pillRow);
            pill->setArrangementGlide(&m_glide);
            pill->setDropTargetDuration(m_timings.dropTargetMs);
            pill->show();
        }
        pill->setCanvasSize(m_canvasSize);
        pill->setWorkspace(workspace, focusedId == workspace.id && !workspace.isMinimized);
        const int position = int(order.size());
        if (m_pillLayout->indexOf(pill) != position) {
            m_pillLayout->removeWidget(pill);
            m_pillLayout->insertWidget(position, pill, 0, Qt::AlignVCenter);
        }
        order.append(workspace.id);
    }
    for (auto it = m_pills.begin(); it != m_pills.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        // A closed window's pill may be the one delivering the event that closed it, or be
        // running its drag's event loop (the window's shell ended meanwhile): it goes after that.
        DockWorkspacePillView* gone = it.value();
        m_pillLayout->removeWidget(gone);
        gone->hide();
        if (gone->isDragging())
            connect(gone, &DockWorkspacePillView::dragEnded, gone, &QObject::deleteLater);
        else
            gone->deleteLater();
        it = m_pills.erase(it);
    }
    m_pillOrder = order;
    if (!oldPositions.isEmpty())
        glidePills(oldPositions);
}

void BottomDockView::glidePills(const QHash<DockWorkspacePillView*, int>& oldPositions)
{
    if (m_timings.windowGlideMs <= 0)
        return;
    m_pillLayout->activate();
    // The pill that travels furthest is the one that was moved: it glides over the others.
    DockWorkspacePillView* furthest = nullptr;
    for (auto it = oldPositions.begin(); it != oldPositions.end(); ++it) {
        DockWorkspacePillView* pill = it.key();
        if (!m_pills.values().contains(pill) || pill->x() == it.value())
            continue;
        if (!furthest || std::abs(pill->x() - it.value()) > std::abs(furthest->x() - oldPositions.value(furthest)))
            furthest = pill;
        auto* slide = new QPropertyAnimation(pill, "pos", pill);
        slide->setDuration(m_timings.windowGlideMs);
        slide->setEasingCurve(QEasingCurve::InOutQuad);
        slide->setStartValue(QPoint(it.value(), pill->y()));
        slide->setEndValue(pill->pos());
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    }
    if (furthest)
        furthest->raise();
}

void BottomDockView::updateButtons()
{
    using namespace NamedColors;
    const bool tiled = m_manager.isTiled();
    m_tile->setText(tiled ? QStringLiteral("[ \u229E Tile (Undo) ]") : QStringLiteral("[ \u229E Tile ]"));
    m_tile->setFixedWidth(tiled ? tiledTileButtonWidth : untiledTileButtonWidth);
    m_tile->setStyleSheet(tiled ? buttonStyle({white, cyan.withOpacity(0.35), cyan.withOpacity(0.9), 6})
                                : buttonStyle({cyan, cyan.withOpacity(0.12), cyan.withOpacity(0.4), 6}));
    m_tile->setToolTip(PlainText::tooltip(tiled ? QStringLiteral("Click to undo tiling and restore previous layout")
                                                : QStringLiteral("Hover to choose Grid, Horizontal, Vertical, or + Save Layout")));
    const bool fitted = m_manager.isFitted();
    m_fit->setText(fitted ? QStringLiteral("[ \u22A1 Fit (Undo) ]") : QStringLiteral("[ \u22A1 Fit ]"));
    m_fit->setStyleSheet(fitted ? buttonStyle({white, orange.withOpacity(0.35), orange.withOpacity(0.9), 8})
                                : buttonStyle({orange.withOpacity(0.9), orange.withOpacity(0.12), orange.withOpacity(0.4), 8}));
    // A preset tiles and closes the pad in one step: the pad follows the new button width once
    // that step is over, so a closing pad fades with the look it had.
    QTimer::singleShot(0, this, &BottomDockView::placePad);
}

void BottomDockView::placePad()
{
    if (!m_padOverlay)
        return;
    if (!m_manager.showTileModal() || isHidden()) {
        if (!m_manager.showTileModal() && !isHidden() && m_padOverlay->isVisible() && m_timings.padCloseMs > 0)
            fadePadOut();
        else
            hidePad();
        return;
    }
    m_padFade->stop();
    if (layout())
        layout()->activate();
    m_pad->setPadWidth(m_tile->width());
    m_padOverlay->adjustSize();
    QWidget* host = m_padOverlay->parentWidget();
    // Centred on the tile button; the bridge below the pad reaches down to the button's top edge.
    const QPoint buttonTopCentre = m_tile->mapTo(host, QPoint(m_tile->width() / 2, 0));
    m_padOverlay->move(buttonTopCentre.x() - m_padOverlay->width() / 2, buttonTopCentre.y() - m_padOverlay->height());
    const QRect padFrame(m_pad->mapTo(host, QPoint(0, 0)), m_pad->size());
    m_padShadow->follow(padFrame, toQColor(NamedColors::black.withOpacity(0.9)), padShadowBlur,
                        TilePresetPad::cornerRadius, padShadowOffset);
    m_padShadow->show();
    m_padOverlay->show();
    m_padShadow->raise();
    m_padOverlay->raise();
}

void BottomDockView::fadePadOut()
{
    // The pad goes at once, so a closing pad takes no clicks; its picture fades in its place.
    m_padFade->capture(m_padShadow->geometry(), {m_padShadow, m_pad});
    hidePad();
    m_padFade->fadeOut(m_timings.padCloseMs);
}

void BottomDockView::hidePad()
{
    m_padOverlay->hide();
    m_padShadow->hide();
    m_hoveringTilePad = false;
}

void BottomDockView::userHoveredPadOrButton()
{
    m_closeTimer.stop();
    m_manager.setShowTileModal(true);
}

void BottomDockView::userExitedPadOrButton()
{
    // Each exit replaces the pending close, so at most one is waiting.
    m_closeTimer.start();
}

void BottomDockView::closePadIfLeft()
{
    // Decided on the state when the delay has passed, not when the pointer left.
    if (m_hoveringTileButton || m_hoveringTilePad || m_manager.showSaveLayoutSheet()
        || m_manager.layoutToRename().has_value())
        return;
    m_manager.setShowTileModal(false);
}

bool BottomDockView::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_tile || watched == m_pad) {
        bool& hovering = watched == m_tile ? m_hoveringTileButton : m_hoveringTilePad;
        if (type == QEvent::Enter) {
            hovering = true;
            userHoveredPadOrButton();
        } else if (type == QEvent::Leave) {
            hovering = false;
            userExitedPadOrButton();
        }
    } else if (watched == m_bridge && type == QEvent::Enter) {
        // The bridge only keeps the pad open on the way up; leaving it schedules nothing.
        userHoveredPadOrButton();
    } else if (watched == m_strip->viewport() && type == QEvent::Wheel) {
        // A vertical wheel scrolls the strip sideways: it has no other direction to go.
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta = wheel->angleDelta().x() != 0 ? wheel->angleDelta().x() : wheel->angleDelta().y();
        QScrollBar* bar = m_strip->horizontalScrollBar();
        bar->setValue(bar->value() - delta / 2);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool BottomDockView::event(QEvent* event)
{
    // The pad's bridge reaches down over the bar's top edge: whenever the bar is raised, the pad
    // goes back on top of it.
    if (event->type() == QEvent::ZOrderChange && m_padOverlay && m_padOverlay->isVisible()) {
        m_padShadow->raise();
        m_padOverlay->raise();
    }
    // The pad lives beside the bar, so it follows the bar out of sight and back.
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        placePad();
    return QWidget::event(event);
}

void BottomDockView::paintEvent(QPaintEvent*)
{
    const ThemePalette palette = m_manager.activeTheme().palette();
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(palette.dockBackground));
    painter.fillRect(QRect(0, 0, width(), 1), toQColor(palette.dockTopBorder));
}

void BottomDockView::resizeEvent(QResizeEvent*)
{
    placePad();
}

void BottomDockView::moveEvent(QMoveEvent*)
{
    placePad();
}
