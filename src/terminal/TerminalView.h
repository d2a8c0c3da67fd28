#pragma once

#include <optional>

#include "Pty.h"
#include "Selection.h"
#include "TerminalColors.h"
#include "TerminalFont.h"
#include "TerminalPainter.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace tarnwick::vt {
class Terminal;
}
class TerminalReplyChannel;

// A terminal on screen: runs one program on a pty, feeds what it prints to the emulator core and
// paints the core's screen, repainting only damaged rows and at most about once per frame. It
// turns keys, input-method text, mouse, wheel and clipboard into the bytes the program expects,
// keeps the selection and the scrollback position, and sizes the grid (and the pty) to itself.
// Program-chosen text never goes back to the program and never reaches the clipboard.
class TerminalView : public QWidget
{
    Q_OBJECT

public:
    explicit TerminalView(QWidget* parent = nullptr);
    ~TerminalView() override;

    // Starts the program on a pty sized to the current grid; false when it could not start
    // (the reason is then shown in the terminal).
    bool startProcess(PtyLaunch launch);
    // Starts the program on the next turn of the event loop, once the host has placed and sized
    // the view: a shell reads its window size when it starts, and a prompt drawn for the wrong
    // width leaves a stray line behind.
    void startProcessWhenPlaced(PtyLaunch launch);
    // The program's process id until it is reaped, else 0; the pty master while open, else -1.
    pid_t processId() const;
    int ptyMasterFd() const;
    Pty* pty() const { return m_pty; }

    void setFontPointSize(double points);
    double fontPointSize() const { return m_font.pointSize(); }
    // A font family and a size in pixels instead of the system's monospaced font at the point
    // size: for side-by-side comparisons with other terminals.
    void setFontFamilyAndPixelSize(const QString& family, int pixels);
    // The widget size that holds exactly this grid.
    QSize sizeForGrid(int columns, int rows) const;
    void setThemeColors(const ThemePalette& palette);

    const tarnwick::vt::Terminal& terminal() const { return *m_terminal; }
    int scrollOffset() const { return m_scrollOffset; }
    // Empty when nothing is selected or output has overwritten the selection.
    QString selectedText();
    // Sends text as a paste (bracketed when the program asked for it).
    void paste(const QString& text);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void receiveOutput(const QByteArray& bytes);
    void collectDamage();
    void scheduleRepaint();
    void flushRepaint();
    void updateGridSize();
    void sendToProgram(std::string_view bytes);
    void scrollTo(int offset);
    bool handleApplicationKey(QKeyEvent* event);
    bool reportMouse(QMouseEvent* event, int action);
    tarnwick::vt::SelectionPoint cellAt(const QPointF& position) const;
    QRect cellRect(int row) const;
    void startSelection(const QPointF& position, tarnwick::vt::SelectionMode mode);
    void extendSelection(const QPointF& position);
    void clearSelection();
    void copySelection(QClipboard::Mode mode);

    std::unique_ptr<TerminalReplyChannel> m_replies;
    std::unique_ptr<tarnwick::vt::Terminal> m_terminal;
    QPointer<Pty> m_pty;
    // Keys typed while the program's start is pending; written once it runs.
    std::optional<QByteArray> m_inputBeforeStart;
    TerminalFont m_font;
    TerminalColors m_colors;
    TerminalPainter m_painter;

    QTimer m_repaintTimer;
    QElapsedTimer m_pendingSince;
    // When the last repaint was asked for, and what painting cost: the next waits accordingly.
    QElapsedTimer m_lastRepaint;
    qint64 m_lastPaintCostMs = 0;
    QRegion m_pendingRegion;
    int m_paintedCursorRow = -1;
    int m_paintedCursorColumn = -1;
    std::uint64_t m_seenScrolledOff = 0;
    int m_scrollOffset = 0;

    std::optional<tarnwick::vt::SelectionPoint> m_selectionAnchor;
    tarnwick::vt::SelectionPoint m_selectionExtent;
    tarnwick::vt::SelectionMode m_selectionMode = tarnwick::vt::SelectionMode::Character;
    bool m_selecting = false;
    QElapsedTimer m_lastDoubleClick;
    Qt::MouseButtons m_reportedButtons;
};
