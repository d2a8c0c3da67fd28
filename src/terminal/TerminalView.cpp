/*
 * Connects a Pty to the terminal core and to TerminalPainter: pty output is fed into the core, and
 * repaints are paced by RepaintPacing and limited to damaged rows plus the old and new cursor
 * rows. Keys, input-method text, pastes, focus changes, wheel and mouse events are encoded for the
 * current modes and written to the pty, or queued until the shell has started. The view also keeps
 * a scroll offset into the scrollback and a selection whose lines count from the top of the
 * screen, negative in history, which shift as lines scroll off. The core's replies reach the pty
 * through TerminalReplyChannel.
 */
#include "TerminalView.h"

#include "HistoryRewrapQueue.h"

#include "InputEncoding.h"
#include "KeyBindings.h"
#include "KeyEncoder.h"
#include "MouseEncoder.h"
#include "RepaintPacing.h"
#include "Terminal.h"
#include "TerminalKeyInput.h"
#include "TerminalListener.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QStyleHints>
#include <QWheelEvent>

#include <algorithm>

using namespace tarnwick::vt;

namespace {

// Lines moved per wheel notch, both when scrolling back and as arrow keys for full-screen
// programs.
constexpr int wheelLines = 3;

} // namespace

// Carries the core's replies (device attributes, reports) back to the program. Titles, icon
// names and directories are ignored here: nothing a program writes is ever echoed back.
class TerminalReplyChannel : public TerminalListener
{
public:
    explicit TerminalReplyChannel(std::function<void(std::string_view)> send) : m_send(std::move(send)) {}
    void reply(std::string_view bytes) override { m_send(bytes); }

private:
    std::function<void(std::string_view)> m_send;
};

TerminalView::TerminalView(QWidget* parent)
    : QWidget(parent),
      // Answers take the pty's bounded queue, behind the user's input.
      m_replies(std::make_unique<TerminalReplyChannel>([this](std::string_view bytes) {
          // Without a pty the reply is dropped.
          if (m_pty)
              m_pty->writeReply(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
      })),
      m_terminal(std::make_unique<Terminal>(80, 24, m_replies.get())),
      m_pty(new Pty(this)),
      m_painter(m_font, m_colors)
{
    // The painter fills every pixel of the area it paints, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Key compression off keeps each key event separate, so each key's bytes are sent on their
    // own.
    setAttribute(Qt::WA_KeyCompression, false);
    setFocusPolicy(Qt::StrongFocus);
    // Move events without a button are needed for AnyEvent mouse reporting in mouseMoveEvent.
    setMouseTracking(true);
    setCursor(Qt::IBeamCursor);
    setAutoFillBackground(false);

    m_terminal->setPalette(m_colors.corePalette());
    m_repaintTimer.setSingleShot(true);
    connect(&m_repaintTimer, &QTimer::timeout, this, &TerminalView::flushRepaint);
    connect(m_pty, &Pty::outputReceived, this, &TerminalView::receiveOutput);
}

TerminalView::~TerminalView()
{
    // The pty goes first, while the core it reports to still exists.
    if (m_pty) {
        // Disconnecting first keeps the pty from delivering output to this view while it is being
        // destroyed.
        disconnect(m_pty, nullptr, this, nullptr);
        delete m_pty;
    }
}

bool TerminalView::startProcess(PtyLaunch launch)
{
    // The shell starts with the grid size the view has now, not the size given in launch.
    launch.rows = m_terminal->rows();
    launch.columns = m_terminal->columns();
    const bool started = m_pty->start(launch);
    // exchange empties the buffer, so later input goes straight to the pty; keys typed before the
    // start are written only if the start succeeded, and dropped otherwise.
    if (const std::optional<QByteArray> typed = std::exchange(m_inputBeforeStart, std::nullopt); typed && started)
        m_pty->write(*typed);
    return started;
}

void TerminalView::startProcessWhenPlaced(PtyLaunch launch)
{
    // An engaged, empty buffer makes sendToProgram queue input until startProcess runs.
    m_inputBeforeStart = QByteArray();
    // The zero timeout runs the start after the events already queued, so a view placed and
    // resized in the meantime starts the shell at its real grid size.
    QTimer::singleShot(0, this, [this, launch = std::move(launch)] { startProcess(launch); });
}

pid_t TerminalView::processId() const
{
    return m_pty ? m_pty->pid() : 0;
}

int TerminalView::ptyMasterFd() const
{
    return m_pty ? m_pty->masterFd() : -1;
}

void TerminalView::setFontPointSize(double points)
{
    m_font.setPointSize(points);
    // A new cell size changes the grid, which resizes both the core and the pty.
    updateGridSize();
    update();
}

void TerminalView::setFontFamilyAndPixelSize(const QString& family, int pixels)
{
    m_font.setFamily(family);
    m_font.setPixelSize(pixels);
    updateGridSize();
    update();
}

QSize TerminalView::sizeForGrid(int columns, int rows) const
{
    // For example, 80 columns of 9-pixel cells give a width of 720.
    return QSize(columns * m_font.cellWidth(), rows * m_font.cellHeight());
}

void TerminalView::setThemeColors(const ThemePalette& palette)
{
    m_colors.setThemeColors(palette);
    // The core's palette comes from the themed colours, so it is refreshed along with them.
    m_terminal->setPalette(m_colors.corePalette());
    update();
}

// ---- output and repaint -------------------------------------------------------------------

void TerminalView::receiveOutput(const QByteArray& bytes)
{
    // The pty hands over at most PtyReader::sliceLimit bytes per event-loop turn, so a flood of
    // output never keeps input and other windows waiting longer than one such slice.
    m_terminal->feed(std::string_view(bytes.constData(), size_t(bytes.size())));
    // Each chunk of output asks for a repaint; the pacing decides whether it happens now or later.
    scheduleRepaint();
}

void TerminalView::scheduleRepaint()
{
    // The clock runs from the first output that has not been painted yet, and keeps running over
    // later chunks until a flush resets it.
    if (!m_pendingSince.isValid())
        m_pendingSince.start();
    RepaintPacing::Moment moment;
    moment.sinceFirstUnpaintedMs = m_pendingSince.elapsed();
    if (m_lastRepaint.isValid())
        moment.sinceLastRepaintMs = m_lastRepaint.elapsed();
    moment.lastPaintCostMs = m_lastPaintCostMs;
    moment.synchronizedOutput = m_terminal->modes().synchronizedOutput;
    // The delay depends on how long output has waited, how long ago the last repaint was, what the
    // last paint cost, and whether the program asked for synchronized output.
    const qint64 delay = RepaintPacing::delayMs(moment);
    if (delay <= 0) {
        flushRepaint();
        return;
    }
    // Starting an active timer restarts it, so a later chunk replaces the pending delay.
    m_repaintTimer.start(int(delay));
}

void TerminalView::flushRepaint()
{
    m_repaintTimer.stop();
    m_pendingSince.invalidate();
    m_lastRepaint.start();
    // Damage gathered outside a flush (startSelection, selectedText) waits in m_pendingRegion and
    // is painted here.
    collectDamage();
    if (!m_pendingRegion.isEmpty())
        update(m_pendingRegion);
    m_pendingRegion = QRegion();
}

void TerminalView::collectDamage()
{
    const std::uint64_t scrolledOff = m_terminal->linesScrolledOff();
    // linesScrolledOff only grows, so the difference is the number of lines pushed into history
    // since the last look, capped to fit an int. Example: a counter of 1000 against 990 seen gives
    // 10.
    const int delta = int(std::min<std::uint64_t>(scrolledOff - m_seenScrolledOff, 1u << 30));
    m_seenScrolledOff = scrolledOff;
    bool everything = m_terminal->fullDamage();
    if (delta > 0) {
        // A view scrolled back keeps showing the same text while new lines arrive below.
        if (m_scrollOffset > 0) {
            // With 10 new lines, a view scrolled back 5 moves to 15, bounded by the scrollback
            // that exists.
            m_scrollOffset = std::min(m_scrollOffset + delta, m_terminal->scrollbackLines());
            everything = true;
        }
        if (m_selectionAnchor) {
            m_selectionAnchor->line -= delta;
            m_selectionExtent.line -= delta;
            // A selection reaching above the oldest kept history line no longer has its text and
            // is dropped.
            if (std::min(m_selectionAnchor->line, m_selectionExtent.line) < -m_terminal->scrollbackLines())
                clearSelection();
        }
    }
    // Output over the selected cells ends the selection (as xterm): it would copy other text.
    if (m_selectionAnchor &&
        Selection::isOverwritten(*m_terminal, Selection::range(*m_terminal, *m_selectionAnchor, m_selectionExtent, m_selectionMode)))
        clearSelection();
    if (everything) {
        m_pendingRegion = rect();
    } else {
        for (int y = 0; y < m_terminal->rows(); ++y) {
            // Core row y appears at widget row y + offset; rows pushed below the view give an
            // empty cellRect and add nothing. Example: offset 2 puts core row 23 of 24 at row 25,
            // off the view.
            if (m_terminal->line(y).isDamaged())
                m_pendingRegion += cellRect(y + m_scrollOffset);
        }
        // A cursor that only moved leaves no damage in the core; both its cells need painting.
        const int cursorRow = m_terminal->cursor().y + m_scrollOffset;
        if (cursorRow != m_paintedCursorRow || m_terminal->cursor().x != m_paintedCursorColumn) {
            m_pendingRegion += cellRect(m_paintedCursorRow);
            m_pendingRegion += cellRect(cursorRow);
        }
    }
    // Damage is cleared once it has been turned into widget area, so the next call sees only new
    // changes.
    m_terminal->clearDamage();
}

QRect TerminalView::cellRect(int row) const
{
    // Rows outside the visible grid give an empty rectangle, which adds nothing to a region.
    if (row < 0 || row >= m_terminal->rows())
        return {};
    return QRect(0, row * m_font.cellHeight(), width(), m_font.cellHeight());
}

void TerminalView::paintEvent(QPaintEvent* event)
{
    QElapsedTimer cost;
    cost.start();
    QPainter painter(this);
    // The painter works on the bounding rectangle, and the clip keeps drawing inside the exact
    // region asked for.
    painter.setClipRegion(event->region());
    TerminalPaintState state;
    state.scrollOffset = m_scrollOffset;
    state.focused = hasFocus();
    if (m_selectionAnchor)
        state.selection = Selection::range(*m_terminal, *m_selectionAnchor, m_selectionExtent, m_selectionMode);
    m_painter.paint(painter, *m_terminal, event->rect(), state);
    // The painted cursor position is what collectDamage compares against to repaint the cells a
    // moved cursor leaves.
    m_paintedCursorRow = m_terminal->cursor().y + m_scrollOffset;
    m_paintedCursorColumn = m_terminal->cursor().x;
    // The paint's cost feeds the next pacing decision.
    m_lastPaintCostMs = cost.elapsed();
}

void TerminalView::resizeEvent(QResizeEvent*)
{
    updateGridSize();
}

void TerminalView::updateGridSize()
{
    // The grid never grows past the core's bound, however large the widget is made.
    const int columns = std::clamp(width() / m_font.cellWidth(), 2, tarnwick::vt::Terminal::maximumColumns);
    // At least 2 columns and 1 row, however small the widget.
    const int rows = std::clamp(height() / m_font.cellHeight(), 1, tarnwick::vt::Terminal::maximumRows);
    // A widget not laid out yet keeps the start-up size rather than a one-cell grid.
    if (width() <= 0 || height() <= 0)
        return;
    if (columns == m_terminal->columns() && rows == m_terminal->rows())
        return;
    m_terminal->resize(columns, rows);
    // A width change leaves the older history to be rewrapped between frames.
    HistoryRewrapQueue::shared().add(this, m_terminal.get());
    // The scrollback may have shrunk with the resize, so the offset is clamped to it.
    m_scrollOffset = std::min(m_scrollOffset, m_terminal->scrollbackLines());
    // Cell positions mean other text after a resize, so the selection is dropped.
    clearSelection();
    // The pty takes rows before columns.
    if (m_pty)
        m_pty->resize(rows, columns);
    update();
}

// ---- keyboard -----------------------------------------------------------------------------

bool TerminalView::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Every key but the application's own belongs to the program: Ctrl+C, Ctrl+Z, Alt+F...
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (!KeyBindings::isApplicationKey(*keyEvent)) {
            // Accepting the override makes Qt deliver the key as a key press instead of running a
            // shortcut.
            event->accept();
            return true;
        }
        // Application keys stay unaccepted, so their shortcuts run.
        return false;
    }
    return QWidget::event(event);
}

bool TerminalView::focusNextPrevChild(bool)
{
    // Tab and Shift+Tab are keys for the program, not focus moves.
    return false;
}

bool TerminalView::handleApplicationKey(QKeyEvent* event)
{
    const auto matches = [event](KeyBindings::Action action) {
        // The keypad flag is stripped so keypad keys match the bindings; only one-chord sequences
        // are compared.
        const QKeyCombination pressed(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key()));
        for (const QKeySequence& sequence : KeyBindings::sequences(action)) {
            if (sequence.count() == 1 && sequence[0] == pressed)
                return true;
        }
        return false;
    };
    if (matches(KeyBindings::Action::Copy)) {
        copySelection(QClipboard::Clipboard);
        return true;
    }
    if (matches(KeyBindings::Action::Paste)) {
        paste(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
        return true;
    }
    if (event->modifiers() == Qt::ShiftModifier && event->key() == Qt::Key_PageUp) {
        // A page is the rows less one, at least 1: 23 lines on a 24-row grid.
        scrollTo(m_scrollOffset + std::max(1, m_terminal->rows() - 1));
        return true;
    }
    if (event->modifiers() == Qt::ShiftModifier && event->key() == Qt::Key_PageDown) {
        scrollTo(m_scrollOffset - std::max(1, m_terminal->rows() - 1));
        return true;
    }
    return false;
}

void TerminalView::keyPressEvent(QKeyEvent* event)
{
    if (handleApplicationKey(event))
        return;
    // Application keys not handled here are ignored so they reach the window's shortcuts and
    // parents.
    if (KeyBindings::isApplicationKey(*event)) {
        event->ignore();
        return;
    }
    const std::string bytes = TerminalKeyInput::bytesFor(*event, m_terminal->modes());
    // Keys with no encoding in the current modes go to the parent instead.
    if (bytes.empty()) {
        event->ignore();
        return;
    }
    // Typing returns the view to the live screen.
    scrollTo(0);
    sendToProgram(bytes);
}

void TerminalView::inputMethodEvent(QInputMethodEvent* event)
{
    // Only committed text is sent; the pre-edit text is not shown here.
    const QByteArray text = event->commitString().toUtf8();
    if (!text.isEmpty()) {
        scrollTo(0);
        sendToProgram(std::string_view(text.constData(), size_t(text.size())));
    }
    event->accept();
}

QVariant TerminalView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const Cursor& cursor = m_terminal->cursor();
    // The rectangle of the cursor's cell as drawn, so an input method can place its window beside
    // it.
    const QRect cursorRect(cursor.x * m_font.cellWidth(), (cursor.y + m_scrollOffset) * m_font.cellHeight(),
                           m_font.cellWidth(), m_font.cellHeight());
    switch (query) {
    case Qt::ImCursorRectangle:
        return cursorRect;
    case Qt::ImFont:
        return m_font.font(false, false);
    case Qt::ImEnabled:
        return true;
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void TerminalView::sendToProgram(std::string_view bytes)
{
    if (bytes.empty())
        return;
    // An engaged buffer means the shell has not started yet; the bytes wait there.
    if (m_inputBeforeStart)
        m_inputBeforeStart->append(bytes.data(), qsizetype(bytes.size()));
    else if (m_pty)
        m_pty->write(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

void TerminalView::paste(const QString& text)
{
    if (text.isEmpty())
        return;
    const QByteArray utf8 = text.toUtf8();
    scrollTo(0);
    // The text is encoded for the current modes before it is sent.
    sendToProgram(encodePaste(std::string_view(utf8.constData(), size_t(utf8.size())), m_terminal->modes()));
}

void TerminalView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // sendToProgram drops an empty encoding, so nothing is sent when the encoding yields no bytes.
    sendToProgram(encodeFocus(true, m_terminal->modes()));
    // The cursor row is repainted because the cursor is drawn hollow without focus.
    update(cellRect(m_terminal->cursor().y + m_scrollOffset));
}

void TerminalView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    sendToProgram(encodeFocus(false, m_terminal->modes()));
    update(cellRect(m_terminal->cursor().y + m_scrollOffset));
}

// ---- scrollback ---------------------------------------------------------------------------

void TerminalView::scrollTo(int offset)
{
    // History still waiting to be rewrapped is rewrapped now as far as the view goes.
    m_terminal->settleHistory(std::max(offset, 0) + m_terminal->rows());
    // Offset 0 is the live screen; larger values look further back, up to the scrollback size.
    // Example: asking for 10 on a 24-row grid settles the newest 34 lines first.
    const int clamped = std::clamp(offset, 0, m_terminal->scrollbackLines());
    if (clamped == m_scrollOffset)
        return;
    m_scrollOffset = clamped;
    update();
}

void TerminalView::wheelEvent(QWheelEvent* event)
{
    // One notch is 120 units; smaller deltas, as from fine-grained devices, give 0 steps and are
    // consumed without effect.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0) {
        event->accept();
        return;
    }
    const Modes& modes = m_terminal->modes();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Shift bypasses reporting and the arrow keys, so the user can always scroll the view.
    // Example: a delta of 240 gives 2 steps, so 2 reports, 6 arrow keys, or 6 lines.
    if (modes.mouseTracking != MouseTracking::None && !shift) {
        MouseEvent report;
        report.button = steps > 0 ? MouseButton::WheelUp : MouseButton::WheelDown;
        const SelectionPoint cell = cellAt(event->position());
        report.column = cell.column;
        report.row = cell.line + m_scrollOffset;
        report.modifiers = TerminalKeyInput::modifiersOf(event->modifiers());
        for (int i = 0; i < std::abs(steps); ++i)
            sendToProgram(MouseEncoder::encode(report, modes));
    } else if (modes.alternateScreen && !shift) {
        // Full-screen programs without mouse support (less, man) scroll with the arrow keys,
        // as they do in other terminals.
        const std::string key = KeyEncoder::encodeKey(steps > 0 ? Key::Up : Key::Down, 0, modes);
        for (int i = 0; i < std::abs(steps) * wheelLines; ++i)
            sendToProgram(key);
    } else {
        scrollTo(m_scrollOffset + steps * wheelLines);
    }
    event->accept();
}

// ---- mouse and selection ------------------------------------------------------------------

SelectionPoint TerminalView::cellAt(const QPointF& position) const
{
    // Positions are clamped to the grid, so drags outside the widget map to edge cells.
    const int column = std::clamp(int(position.x()) / m_font.cellWidth(), 0, m_terminal->columns() - 1);
    const int row = std::clamp(int(position.y()) / m_font.cellHeight(), 0, m_terminal->rows() - 1);
    // The line counts from the core's screen top: widget row 0 with offset 5 gives line -5, in
    // history.
    return {row - m_scrollOffset, column};
}

// Returns true when the event is taken by mouse reporting, so the caller must not select or paste
// with it.
bool TerminalView::reportMouse(QMouseEvent* event, int action)
{
    const Modes& modes = m_terminal->modes();
    // Shift always selects, as in xterm, even when the program takes the mouse.
    if (modes.mouseTracking == MouseTracking::None || (event->modifiers() & Qt::ShiftModifier))
        return false;
    MouseEvent report;
    report.action = MouseAction(action);
    // For moves, the held buttons are taken as the button; a mask of several buttons matches no
    // case and reports None unless the left button is held.
    const Qt::MouseButton button = action == int(MouseAction::Move) ? Qt::MouseButton(int(event->buttons())) : event->button();
    switch (button) {
    case Qt::LeftButton: report.button = MouseButton::Left; break;
    case Qt::MiddleButton: report.button = MouseButton::Middle; break;
    case Qt::RightButton: report.button = MouseButton::Right; break;
    default: report.button = MouseButton::None; break;
    }
    if (action == int(MouseAction::Move) && (event->buttons() & Qt::LeftButton))
        report.button = MouseButton::Left;
    const SelectionPoint cell = cellAt(event->position());
    report.column = cell.column;
    report.row = cell.line + m_scrollOffset;
    report.modifiers = TerminalKeyInput::modifiersOf(event->modifiers());
    if (!MouseEncoder::wantsEvent(report, modes))
        return action != int(MouseAction::Move);
    sendToProgram(MouseEncoder::encode(report, modes));
    return true;
}

void TerminalView::mousePressEvent(QMouseEvent* event)
{
    if (reportMouse(event, int(MouseAction::Press)))
        return;
    if (event->button() == Qt::MiddleButton) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        paste(clipboard->text(clipboard->supportsSelection() ? QClipboard::Selection : QClipboard::Clipboard));
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const bool tripleClick = m_lastDoubleClick.isValid()
        && m_lastDoubleClick.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval();
    // The stamp is cleared so a fourth click starts afresh.
    m_lastDoubleClick.invalidate();
    if (tripleClick) {
        startSelection(event->position(), SelectionMode::Line);
        return;
    }
    // A plain click only records the cell; the anchor is set once the drag reaches another cell,
    // so a click alone selects nothing.
    clearSelection();
    m_selecting = true;
    m_selectionExtent = cellAt(event->position());
}

void TerminalView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (reportMouse(event, int(MouseAction::Press)))
        return;
    if (event->button() != Qt::LeftButton)
        return;
    // The stamp lets the next press be recognised as a triple click.
    m_lastDoubleClick.start();
    startSelection(event->position(), SelectionMode::Word);
}

void TerminalView::startSelection(const QPointF& position, SelectionMode mode)
{
    // Output seen before the click must be counted now, or its damage would later end the new
    // selection.
    collectDamage(); // output that came before the click must not end the new selection
    m_selectionMode = mode;
    m_selectionAnchor = cellAt(position);
    m_selectionExtent = *m_selectionAnchor;
    m_selecting = true;
    update();
}

void TerminalView::extendSelection(const QPointF& position)
{
    const SelectionPoint cell = cellAt(position);
    if (!m_selectionAnchor) {
        // A press followed by a move that stays in the same cell keeps the selection empty.
        if (cell == m_selectionExtent)
            return;
        // The first drag to another cell starts a character selection anchored at the pressed
        // cell.
        m_selectionMode = SelectionMode::Character;
        m_selectionAnchor = m_selectionExtent;
    }
    m_selectionExtent = cell;
    update();
}

void TerminalView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton) {
        // Moves without a button are reported only in AnyEvent mode; they never select.
        if (m_terminal->modes().mouseTracking == MouseTracking::AnyEvent)
            reportMouse(event, int(MouseAction::Move));
        return;
    }
    if (reportMouse(event, int(MouseAction::Move)))
        return;
    if (m_selecting && (event->buttons() & Qt::LeftButton))
        extendSelection(event->position());
}

void TerminalView::mouseReleaseEvent(QMouseEvent* event)
{
    if (reportMouse(event, int(MouseAction::Release)))
        return;
    if (event->button() != Qt::LeftButton || !m_selecting)
        return;
    m_selecting = false;
    // Finished selections go to the primary selection; a click that selected nothing leaves it
    // unchanged.
    if (m_selectionAnchor)
        copySelection(QClipboard::Selection);
}

void TerminalView::clearSelection()
{
    if (!m_selectionAnchor)
        return;
    // m_selecting is left as is, so a drag still in progress can start a new selection.
    m_selectionAnchor.reset();
    update();
}

QString TerminalView::selectedText()
{
    // Output waiting for a flush may end the selection here, making the result empty.
    collectDamage(); // output not painted yet may have overwritten the selection
    if (!m_selectionAnchor)
        return {};
    const SelectionRange range = Selection::range(*m_terminal, *m_selectionAnchor, m_selectionExtent, m_selectionMode);
    return QString::fromStdString(Selection::text(*m_terminal, range));
}

void TerminalView::copySelection(QClipboard::Mode mode)
{
    const QString text = selectedText();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Nothing is copied when the text is empty or the platform has no primary selection.
    if (text.isEmpty() || (mode == QClipboard::Selection && !clipboard->supportsSelection()))
        return;
    clipboard->setText(text, mode);
}
