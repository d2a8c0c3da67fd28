#pragma once

#include "SavedLayout.h"
#include "WindowLayoutSnapshot.h"
#include "Workspace.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <optional>

// The arrangement work of the canvas, for the state object that owns it: the frames of the tiling
// presets and of fitting, the free arrangement that undoing them returns to, and the saved
// layouts with their edits. It plans and never touches the windows: each operation returns the
// windows as they should be and the flags that go with them, and the owner applies, publishes
// and saves them as one operation. The geometry itself is TileLayouts' and CanvasFit's.
class ArrangementPlanner
{
public:
    enum class Preset { grid, rows, columns };

    // Whether the canvas shows a preset or a saved layout (tiled) and whether it is fitted.
    struct Flags
    {
        bool tiled = false;
        bool fitted = false;
        bool operator==(const Flags&) const = default;
    };

    // The windows after one arrangement operation and the flags after it.
    struct Step
    {
        QList<Workspace> windows;
        Flags flags;
        // Windows were shown or minimized anew: the focus may now name a window that is no longer
        // shown, and the owner moves it.
        bool minimizedStatesSet = false;
    };

    // How an edit of the saved layouts went: refused (nothing to save), or made, with or without
    // a different list as a result.
    enum class LayoutEdit { refused, unchanged, changed };

    // The frames of a preset for that many visible windows, in their list order.
    static QList<QRectF> presetFrames(Preset preset, qsizetype count, const QSizeF& canvasSize);
    // One snapshot of every window: its frame and its minimized state.
    static QList<WindowLayoutSnapshot> snapshotsOf(const QList<Workspace>& windows);

    // ---- The free arrangement that undoing a preset or a fit returns to
    const std::optional<QList<WindowLayoutSnapshot>>& freeArrangement() const { return m_freeArrangement; }
    void rememberFreeArrangement(const QList<Workspace>& windows);
    // A window the user brings back must stay on the canvas: if the remembered arrangement still
    // holds it as minimized, a later undo of tiling or fitting would hide it in the dock again.
    void rememberAsShown(const QUuid& id);
    // The windows with the remembered frames (and minimized states, where recorded) put back;
    // windows opened since stay as they are. None when nothing is remembered.
    std::optional<QList<Workspace>> restoredFreeArrangement(const QList<Workspace>& windows) const;

    // ---- Operations; none when there is nothing to do
    // The visible windows in the preset's frames. Going from one preset or from fitting to
    // another preset keeps the arrangement remembered first, so undo returns to the free layout.
    std::optional<Step> tile(Preset preset, const QList<Workspace>& windows, Flags flags, const QSizeF& canvasSize);
    std::optional<Step> undoTile(const QList<Workspace>& windows, Flags flags) const;
    // On: the current arrangement, remembered anew, scaled into the canvas (fitting a tiled
    // arrangement makes the tiles what fit-off returns to). Off: the remembered one restored.
    std::optional<Step> toggleFit(const QList<Workspace>& windows, Flags flags, const QSizeF& canvasSize);
    // While fitted: fits the remembered arrangement again into a canvas of a new size.
    std::optional<Step> refit(const QList<Workspace>& windows, Flags flags, const QSizeF& canvasSize) const;
    // Windows closed since the layout was saved are skipped; windows opened since stay put; a
    // snapshot without a minimized state shows its window.
    Step applyLayout(const SavedLayout& layout, const QList<Workspace>& windows, Flags flags);

    // ---- Saved layouts, in the order they were saved
    const QList<SavedLayout>& savedLayouts() const { return m_savedLayouts; }
    // True when the list differs from the one held.
    bool setSavedLayouts(const QList<SavedLayout>& layouts);
    // A new layout of every window under the name (cut to the name length); refused when the
    // list holds as many layouts as a start would read back.
    LayoutEdit saveLayout(const QString& name, const QList<Workspace>& windows);
    // Refused when no layout has the id.
    LayoutEdit renameLayout(const QUuid& id, const QString& name);
    // Unchanged when no layout has the id.
    LayoutEdit removeLayout(const QUuid& id);

private:
    static QList<qsizetype> visibleIndexes(const QList<Workspace>& windows);
    static QList<Workspace> withFrames(QList<Workspace> windows, const QList<qsizetype>& indexes,
                                       const QList<QRectF>& frames);
    QList<Workspace> fitted(const QList<Workspace>& windows, const QSizeF& canvasSize) const;
    // Undoing a preset or a fit: the remembered arrangement, when there is one, with new flags.
    Step restoringStep(const QList<Workspace>& windows, Flags flags) const;

    std::optional<QList<WindowLayoutSnapshot>> m_freeArrangement;
    QList<SavedLayout> m_savedLayouts;
};
