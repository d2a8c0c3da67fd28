/*
 * Builds the tile pad as one vertical layout. It holds two rows of preset buttons (grid and rows,
 * then columns and save), a divider, and then one SavedLayoutRowButton per saved layout. A preset
 * button calls its WorkspaceManager preset with the stored canvas size, and a row applies its
 * layout; both go through runArrangement, so an installed glide can animate the change. syncRows
 * rebuilds the row list whenever the manager reports that saved layouts changed, reusing rows by
 * id. setPadWidth sizes the buttons and rows.
 */
#include "TilePresetPad.h"

#include "ArrangementGlide.h"
#include "ChromeFonts.h"
#include "MotionTimings.h"
#include "PaletteColors.h"
#include "PlainText.h"
#include "NamedColors.h"
#include "PresetIconButton.h"
#include "SavedLayoutRowButton.h"
#include "WorkspaceManager.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QSet>

#include <cmath>

namespace {

constexpr int padding = 5;
constexpr int spacing = 5;
constexpr int firstRowIndex = 3;  // after the two preset rows and the divider

} // namespace

TilePresetPad::TilePresetPad(WorkspaceManager& manager, QWidget* parent) : QWidget(parent), m_manager(manager)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(padding, padding, padding, padding);
    m_layout->setSpacing(spacing);
    // SetFixedSize makes the pad's size follow its layout's size hint, so adding or removing rows
    // resizes the pad.
    m_layout->setSizeConstraint(QLayout::SetFixedSize);

    using Icon = PresetIconButton::Icon;
    m_grid = makePreset(int(Icon::grid), QStringLiteral("Balanced Grid (Cube): Dynamic grid for all windows"),
                        &WorkspaceManager::applyDynamicGrid);
    m_rows = makePreset(int(Icon::rows), QStringLiteral("Horizontal Rows (Hamburger): Stack windows top-to-bottom"),
                        &WorkspaceManager::applyDynamicHorizontalRows);
    m_columns = makePreset(int(Icon::columns), QStringLiteral("Vertical Columns: Side-by-side column slices"),
                           &WorkspaceManager::applyDynamicVerticalColumns);
    // Save only switches which sheet the manager shows, so it does not go through runArrangement.
    m_save = new PresetIconButton(Icon::plus, QStringLiteral("Save current custom layout (+)"), this);
    connect(m_save, &PresetIconButton::clicked, this, [this] {
        m_manager.setShowTileModal(false);
        m_manager.setShowSaveLayoutSheet(true);
    });

    // First row: grid and rows. Second row: columns and save. This puts grid and columns in the
    // left column, which setPadWidth relies on.
    for (const auto& pair : {std::pair{m_grid, m_rows}, std::pair{m_columns, m_save}}) {
        auto* row = new QHBoxLayout;
        row->setSpacing(spacing);
        row->addWidget(pair.first);
        row->addWidget(pair.second);
        m_layout->addLayout(row);
    }
    m_divider = new QFrame(this);
    m_divider->setFixedHeight(1);
    m_divider->setStyleSheet(QStringLiteral("background: %1;").arg(toCss(NamedColors::white.withOpacity(0.12))));
    m_layout->addWidget(m_divider);

    connect(&m_manager, &WorkspaceManager::savedLayoutsChanged, this, &TilePresetPad::syncRows);
    setPadWidth(88);
    syncRows();
}

PresetIconButton* TilePresetPad::makePreset(int icon, const QString& helpText,
                                            void (WorkspaceManager::*preset)(const QSizeF&))
{
    auto* button = new PresetIconButton(PresetIconButton::Icon(icon), helpText, this);
    connect(button, &PresetIconButton::clicked, this, [this, preset] {
        // Copies first: the arrangement redraws the dock, and with it this pad.
        WorkspaceManager& manager = m_manager;
        const QSizeF canvasSize = m_canvasSize;
        // The change captures the manager and the copied size but not this, so it reads nothing
        // from the pad while the pad is redrawn.
        runArrangement([&manager, canvasSize, preset] {
            (manager.*preset)(canvasSize);
            manager.setShowTileModal(false);
        });
    });
    return button;
}

void TilePresetPad::runArrangement(const std::function<void()>& change)
{
    // With no glide installed the change runs at once, as ArrangementGlide::run does when it has
    // no runner.
    if (m_glide)
        m_glide->run(change);
    else
        change();
}

void TilePresetPad::setMotionTimings(const MotionTimings& timings)
{
    for (PresetIconButton* button : {m_grid, m_rows, m_columns, m_save})
        button->setHoverDuration(timings.presetHoverMs);
}

double TilePresetPad::presetButtonWidth(double padWidth)
{
    // Two 5-point paddings and one 5-point gap are taken from the pad width and the rest is
    // halved. A width of 88 gives (88 - 15) / 2 = 36.5; any width below 75 keeps each button at
    // 30.
    return std::max((padWidth - 15) / 2, 30.0);
}

void TilePresetPad::setPadWidth(int width)
{
    const double buttonWidth = presetButtonWidth(width);
    // Two buttons share the inner width; a half point goes to the second of them.
    const int first = int(std::floor(buttonWidth));
    // For 36.5, first = 36 and second = ceil(73) - 36 = 37, which fills 73 exactly; for a whole
    // 30, both are 30.
    const int second = int(std::ceil(buttonWidth * 2)) - first;
    m_grid->setFixedWidth(first);
    m_columns->setFixedWidth(first);
    m_rows->setFixedWidth(second);
    m_save->setFixedWidth(second);
    // Each row spans both buttons plus their gap: 36 + 37 + 5 = 78 for a pad width of 88.
    for (SavedLayoutRowButton* row : std::as_const(m_rowsById))
        row->setFixedWidth(first + second + spacing);
    adjustSize();
}

QList<SavedLayoutRowButton*> TilePresetPad::layoutRows() const
{
    QList<SavedLayoutRowButton*> rows;
    for (const QUuid& id : m_rowOrder)
        rows.append(m_rowsById.value(id));
    return rows;
}

SavedLayoutRowButton* TilePresetPad::rowFor(const QUuid& layoutId)
{
    // Rows are kept per layout id, so a layout that survives syncRows keeps its widget, its hover
    // state and its connections.
    if (SavedLayoutRowButton* existing = m_rowsById.value(layoutId))
        return existing;
    auto* row = new SavedLayoutRowButton(this);
    // Uses the same width setPadWidth gives rows, taken from the preset buttons' current widths.
    row->setFixedWidth(m_grid->width() + spacing + m_rows->width());
    // Each action looks its layout up when it runs, so a renamed row applies the current record.
    connect(row, &SavedLayoutRowButton::applyClicked, this, [this, row] {
        const SavedLayout layout = row->savedLayout();
        runArrangement([this, layout] {
            m_manager.applySavedLayout(layout);
            m_manager.setShowTileModal(false);
        });
    });
    connect(row, &SavedLayoutRowButton::renameClicked, this,
            [this, row] { m_manager.setLayoutToRename(row->savedLayout()); });
    connect(row, &SavedLayoutRowButton::deleteClicked, this,
            [this, row] { m_manager.removeSavedLayout(row->savedLayout().id); });
    m_rowsById.insert(layoutId, row);
    return row;
}

void TilePresetPad::syncRows()
{
    QList<QUuid> order;
    QSet<QUuid> present;
    for (const SavedLayout& layout : m_manager.savedLayouts()) {
        if (present.contains(layout.id))
            continue;  // only a hand-edited file repeats an id; one row per id
        present.insert(layout.id);
        SavedLayoutRowButton* row = rowFor(layout.id);
        row->setSavedLayout(layout);
        // Target index in the layout: 3 plus the rows placed so far, so the second saved layout
        // goes to index 4.
        const int position = firstRowIndex + int(order.size());
        // A row already at its index is left alone. A new or moved row is removed (which does
        // nothing if it is absent) and reinserted at the right place.
        if (m_layout->indexOf(row) != position) {
            m_layout->removeWidget(row);
            m_layout->insertWidget(position, row);
        }
        // A child created after the pad is already shown stays hidden until it is shown
        // explicitly.
        row->show();
        order.append(layout.id);
    }
    // Rows whose id no longer appears are dropped; erase returns the next entry, so the loop never
    // skips one.
    for (auto it = m_rowsById.begin(); it != m_rowsById.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        // The delete button that led here is still delivering its click: the row goes later.
        m_layout->removeWidget(it.value());
        // Hiding takes the row off screen now, while deleteLater frees it only after the current
        // event has finished.
        it.value()->hide();
        it.value()->deleteLater();
        it = m_rowsById.erase(it);
    }
    m_rowOrder = order;
    // The divider only separates presets from rows, so it is hidden while there are no rows.
    m_divider->setVisible(!order.isEmpty());
    adjustSize();
}

void TilePresetPad::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(toQColor(NamedColors::cyan.withOpacity(0.65)), 1));
    painter.setBrush(toQColor(ThemeColor::grey(0.11)));
    // The half-pixel inset keeps the 1-pixel cyan outline on whole pixels; cornerRadius is the
    // class's 6.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
}
