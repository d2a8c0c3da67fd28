/*
 * Plans canvas arrangements as transformations of a window list: each window operation copies the
 * list, changes frames or minimized states, and returns them with the new Flags for the owner to
 * apply. The only state kept is the remembered free arrangement and the saved-layout list. The
 * free arrangement is captured when leaving an untiled, unfitted canvas, and again each time
 * fitting is switched on. Undo and fit-off restore from it, and fitting scales it rather than the
 * current frames. Snapshots are matched to windows by id, so windows opened or closed since are
 * skipped or left alone.
 */
#include "ArrangementPlanner.h"

#include "CanvasFit.h"
#include "NameLength.h"
#include "ReadLimits.h"
#include "TileLayouts.h"

#include <QHash>

#include <algorithm>

QList<QRectF> ArrangementPlanner::presetFrames(Preset preset, qsizetype count, const QSizeF& canvasSize)
{
    switch (preset) {
    case Preset::grid:
        return TileLayouts::balancedGrid(count, canvasSize);
    case Preset::rows:
        return TileLayouts::rows(count, canvasSize);
    case Preset::columns:
        return TileLayouts::columns(count, canvasSize);
    }
    // Reached only with a Preset value outside the three named ones. The empty frame list then
    // leaves every window unchanged in withFrames.
    return {};
}

QList<WindowLayoutSnapshot> ArrangementPlanner::snapshotsOf(const QList<Workspace>& windows)
{
    QList<WindowLayoutSnapshot> snapshots;
    snapshots.reserve(windows.size());
    for (const Workspace& window : windows)
        snapshots.append({window.id, window.x, window.y, window.width, window.height, window.isMinimized});
    return snapshots;
}

// ---- The free arrangement ---------------------------------------------------------------------

void ArrangementPlanner::rememberFreeArrangement(const QList<Workspace>& windows)
{
    m_freeArrangement = snapshotsOf(windows);
}

void ArrangementPlanner::rememberAsShown(const QUuid& id)
{
    if (!m_freeArrangement)
        return;
    for (WindowLayoutSnapshot& snapshot : *m_freeArrangement) {
        // Only a snapshot that recorded the window as minimized changes. One without a minimized
        // state already leaves the window as it is on restore.
        if (snapshot.id == id && snapshot.isMinimized.value_or(false))
            snapshot.isMinimized = false;
    }
}

std::optional<QList<Workspace>> ArrangementPlanner::restoredFreeArrangement(const QList<Workspace>& windows) const
{
    if (!m_freeArrangement)
        return std::nullopt;
    QList<Workspace> restored = windows;
    for (const WindowLayoutSnapshot& snapshot : *m_freeArrangement) {
        const auto window = std::find_if(restored.begin(), restored.end(),
                                         [&](const Workspace& w) { return w.id == snapshot.id; });
        // A window closed since the snapshot has nothing to restore into and is skipped.
        if (window == restored.end())
            continue;
        window->setFrame(QRectF(snapshot.x, snapshot.y, snapshot.width, snapshot.height));
        // A snapshot without a minimized state keeps the window's current state; applyLayout
        // instead shows the window.
        if (snapshot.isMinimized)
            window->isMinimized = *snapshot.isMinimized;
    }
    return restored;
}

// ---- Operations ---------------------------------------------------------------------------------

std::optional<ArrangementPlanner::Step> ArrangementPlanner::tile(Preset preset, const QList<Workspace>& windows,
                                                                 Flags flags, const QSizeF& canvasSize)
{
    const QList<qsizetype> visible = visibleIndexes(windows);
    if (visible.isEmpty())
        return std::nullopt;
    // Remembering only from the free state keeps the original layout: tiling grid and then rows
    // does not overwrite it with the grid's frames.
    if (!flags.tiled && !flags.fitted)
        rememberFreeArrangement(windows);
    // Example: with three windows and the second minimized, visible is {0, 2}. The preset is asked
    // for two frames, which go to indexes 0 and 2 in order, and fitting is switched off.
    return Step{withFrames(windows, visible, presetFrames(preset, visible.size(), canvasSize)), {true, false}};
}

std::optional<ArrangementPlanner::Step> ArrangementPlanner::undoTile(const QList<Workspace>& windows, Flags flags) const
{
    if (!flags.tiled)
        return std::nullopt;
    // The fitted flag stays as it was. With nothing remembered, the windows come back unchanged
    // and minimizedStatesSet is false.
    return restoringStep(windows, {false, flags.fitted});
}

std::optional<ArrangementPlanner::Step> ArrangementPlanner::toggleFit(const QList<Workspace>& windows, Flags flags,
                                                                      const QSizeF& canvasSize)
{
    // Turning the fit off keeps the tiled flag. Turning it on, below, always clears tiled.
    if (flags.fitted)
        return restoringStep(windows, {flags.tiled, false});
    if (visibleIndexes(windows).isEmpty())
        return std::nullopt;
    // Unconditional, unlike in tile: the current frames, tiled or not, become what fit-off returns
    // to.
    rememberFreeArrangement(windows);
    return Step{fitted(windows, canvasSize), {false, true}};
}

std::optional<ArrangementPlanner::Step> ArrangementPlanner::refit(const QList<Workspace>& windows, Flags flags,
                                                                  const QSizeF& canvasSize) const
{
    if (!flags.fitted)
        return std::nullopt;
    // The flags pass through unchanged; only the frames move.
    return Step{fitted(windows, canvasSize), flags};
}

ArrangementPlanner::Step ArrangementPlanner::applyLayout(const SavedLayout& layout, const QList<Workspace>& windows,
                                                         Flags flags)
{
    if (!flags.tiled && !flags.fitted)
        rememberFreeArrangement(windows);
    QList<Workspace> arranged = windows;
    for (const WindowLayoutSnapshot& snapshot : layout.snapshots) {
        const auto window = std::find_if(arranged.begin(), arranged.end(),
                                         [&](const Workspace& w) { return w.id == snapshot.id; });
        if (window == arranged.end())
            continue;
        window->setFrame(QRectF(snapshot.x, snapshot.y, snapshot.width, snapshot.height));
        // Unlike restoring, a snapshot without a minimized state shows its window. So every
        // matched window gets a state set, and the step reports it.
        window->isMinimized = snapshot.isMinimized.value_or(false);
    }
    return Step{arranged, {true, false}, true};
}

ArrangementPlanner::Step ArrangementPlanner::restoringStep(const QList<Workspace>& windows, Flags flags) const
{
    const std::optional<QList<Workspace>> restored = restoredFreeArrangement(windows);
    // minimizedStatesSet follows whether anything was restored, since restored snapshots may show
    // or hide windows.
    return Step{restored.value_or(windows), flags, restored.has_value()};
}

QList<qsizetype> ArrangementPlanner::visibleIndexes(const QList<Workspace>& windows)
{
    QList<qsizetype> indexes;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        if (!windows[i].isMinimized)
            indexes.append(i);
    }
    return indexes;
}

QList<Workspace> ArrangementPlanner::withFrames(QList<Workspace> windows, const QList<qsizetype>& indexes,
                                                const QList<QRectF>& frames)
{
    // Stops at the shorter list, so if fewer frames than visible windows arrive, the remaining
    // visible windows keep their frames.
    for (qsizetype k = 0; k < indexes.size() && k < frames.size(); ++k)
        windows[indexes[k]].setFrame(frames[k]);
    return windows;
}

// Fits from the remembered frames, not the current ones, so repeated canvas resizes do not pile
// up rounding and clamping.
QList<Workspace> ArrangementPlanner::fitted(const QList<Workspace>& windows, const QSizeF& canvasSize) const
{
    const QList<qsizetype> visible = visibleIndexes(windows);
    if (visible.isEmpty())
        return windows;
    QHash<QUuid, QRectF> remembered;
    if (m_freeArrangement) {
        for (const WindowLayoutSnapshot& snapshot : *m_freeArrangement) {
            // If an id appears twice among the snapshots, the first one wins.
            if (!remembered.contains(snapshot.id))
                remembered.insert(snapshot.id, QRectF(snapshot.x, snapshot.y, snapshot.width, snapshot.height));
        }
    }
    QList<QRectF> sources;
    sources.reserve(visible.size());
    for (qsizetype index : visible)
        sources.append(remembered.value(windows[index].id, windows[index].frame()));
    return withFrames(windows, visible, CanvasFit::fit(sources, canvasSize));
}

// ---- Saved layouts ------------------------------------------------------------------------------

bool ArrangementPlanner::setSavedLayouts(const QList<SavedLayout>& layouts)
{
    if (m_savedLayouts == layouts)
        return false;
    m_savedLayouts = layouts;
    return true;
}

ArrangementPlanner::LayoutEdit ArrangementPlanner::saveLayout(const QString& name, const QList<Workspace>& windows)
{
    // Never more than the next start would read back.
    if (std::size_t(m_savedLayouts.size()) >= ReadLimits::maximumLayouts)
        return LayoutEdit::refused;
    // Each save gets a fresh id, so saving twice under one name gives two layouts.
    m_savedLayouts.append(SavedLayout{QUuid::createUuid(), NameLength::cut(name), snapshotsOf(windows)});
    return LayoutEdit::changed;
}

ArrangementPlanner::LayoutEdit ArrangementPlanner::renameLayout(const QUuid& id, const QString& name)
{
    const auto layout = std::find_if(m_savedLayouts.begin(), m_savedLayouts.end(),
                                     [&](const SavedLayout& l) { return l.id == id; });
    if (layout == m_savedLayouts.end())
        return LayoutEdit::refused;
    const QString cut = NameLength::cut(name);
    // The comparison uses the cut name, so a longer name whose cut equals the current one counts
    // as unchanged.
    if (layout->name == cut)
        return LayoutEdit::unchanged;
    layout->name = cut;
    return LayoutEdit::changed;
}

ArrangementPlanner::LayoutEdit ArrangementPlanner::removeLayout(const QUuid& id)
{
    // removeIf drops every layout with the id, duplicates included.
    const qsizetype removed = m_savedLayouts.removeIf([&](const SavedLayout& l) { return l.id == id; });
    return removed > 0 ? LayoutEdit::changed : LayoutEdit::unchanged;
}
