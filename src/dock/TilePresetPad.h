#pragma once

#include <QHash>
#include <QList>
#include <QSizeF>
#include <QUuid>
#include <QWidget>

#include <functional>

class PresetIconButton;
class QFrame;
class QVBoxLayout;
class SavedLayoutRowButton;
class WorkspaceManager;

// The small panel above the dock's tile button: three tiling presets, the button that opens the
// save-layout sheet, and one row per saved layout to apply, rename or delete it. It only calls
// the state object; when it shows and where belongs to the dock.
class ArrangementGlide;
struct MotionTimings;

class TilePresetPad : public QWidget
{
    Q_OBJECT

public:
    static constexpr double cornerRadius = 6;

    TilePresetPad(WorkspaceManager& manager, QWidget* parent = nullptr);

    void setCanvasSize(const QSizeF& size) { m_canvasSize = size; }
    QSizeF canvasSize() const { return m_canvasSize; }
    void setPadWidth(int width);
    // The presets and saved layouts run through it, so the windows glide to their new frames.
    void setArrangementGlide(const ArrangementGlide* glide) { m_glide = glide; }
    void setMotionTimings(const MotionTimings& timings);
    // Two preset buttons and their 5-point gap fill the inner width, never below 30 each.
    static double presetButtonWidth(double padWidth);

    PresetIconButton* gridButton() const { return m_grid; }
    PresetIconButton* rowsButton() const { return m_rows; }
    PresetIconButton* columnsButton() const { return m_columns; }
    PresetIconButton* saveButton() const { return m_save; }
    QFrame* divider() const { return m_divider; }
    // The rows in the order of the saved layouts.
    QList<SavedLayoutRowButton*> layoutRows() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PresetIconButton* makePreset(int icon, const QString& helpText, void (WorkspaceManager::*preset)(const QSizeF&));
    SavedLayoutRowButton* rowFor(const QUuid& layoutId);
    void syncRows();

    WorkspaceManager& m_manager;
    QSizeF m_canvasSize;
    QVBoxLayout* m_layout;
    void runArrangement(const std::function<void()>& change);

    const ArrangementGlide* m_glide = nullptr;
    PresetIconButton* m_grid;
    PresetIconButton* m_rows;
    PresetIconButton* m_columns;
    PresetIconButton* m_save;
    QFrame* m_divider;
    QHash<QUuid, SavedLayoutRowButton*> m_rowsById;
    QList<QUuid> m_rowOrder;
};
