/*
 * Draws one dock pill for a workspace record and turns pointer input on it into focus, inline
 * rename, drag-and-drop reorder and a context menu, all carried out through the WorkspaceManager
 * it holds. setWorkspace hands in each record. contentSize feeds sizeHint, titleRect and
 * placeNameField, so the width follows the title or the rename text, the focus dot and the
 * minimized mark. A drag carries the workspace id as plain text; a drop parses it back and
 * reorders, through an ArrangementGlide when one is set. m_targetProgress, animated, blends the
 * drop-target look and sets the drop marker's strength.
 */
#include "DockWorkspacePillView.h"

#include "ArrangementGlide.h"
#include "ChromeFonts.h"
#include "InlineRenameField.h"
#include "MotionTimings.h"
#include "PaletteColors.h"
#include "PlainText.h"
#include "NamedColors.h"
#include "PillDropMarker.h"
#include "UuidText.h"
#include "WorkspaceManager.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>

namespace {

// Sizes in pixels. sizeHint adds twice each padding to contentSize, so a 50 by 16 content gives a
// 66 by 24 pill.
constexpr int horizontalPadding = 8;
constexpr int verticalPadding = 4;
constexpr int itemSpacing = 4;
constexpr int dotSize = 5;
constexpr double cornerRadius = 4;
// Bounds that contentSize clamps the rename field's width to while the name is edited.
constexpr int fieldMinimumWidth = 70;
constexpr int fieldMaximumWidth = 120;
// Drawn right of the title while minimized. Its advance in markFont plus itemSpacing is added in
// contentSize and taken off again in titleRect and placeNameField.
const QString minimizedMark = QStringLiteral("\u25BE");

// The weight changes the measured width, which is one reason setWorkspace treats a focus change as
// a possible size change.
QFont titleFont(bool focused)
{
    return ChromeFonts::monospaced(12, focused ? QFont::Bold : QFont::Medium);
}

QFont markFont()
{
    return ChromeFonts::proportional(10);
}

// Tabs and Unicode space separators count as blank. Line breaks fall in other categories, so
// trimmedName keeps them.
bool isBlankCharacter(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

DockWorkspacePillView::DockWorkspacePillView(WorkspaceManager& manager, QWidget* parent)
    : QWidget(parent), m_manager(manager)
{
    // Accepts drops from other pills. Takes no keyboard focus on a click. Fixed policy so the
    // strip sizes it by sizeHint.
    setAcceptDrops(true);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);

    m_nameField = new InlineRenameField(this);
    m_nameField->setPlaceholderText(QStringLiteral("Name"));
    m_nameField->setFont(ChromeFonts::monospaced(12, QFont::Bold));
    m_nameField->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border-radius: 3px; padding: 2px 4px;"
                                              " color: %2; }")
                                   .arg(toCss(NamedColors::white.withOpacity(0.12)),
                                        toCss(NamedColors::white)));
    // A commit goes through finishRename. A cancel closes the field without renaming and hands
    // focus back to the active terminal, as a commit does too.
    connect(m_nameField, &InlineRenameField::committed, this, &DockWorkspacePillView::finishRename);
    connect(m_nameField, &InlineRenameField::cancelled, this, [this] {
        endRename();
        m_manager.focusActiveTerminal();
    });
    // Moves m_targetProgress between 0 and 1. Each step repaints and gives the marker the same
    // strength only when this drag marks a place, otherwise 0 so it stays hidden.
    m_targetAnimation = new QVariantAnimation(this);
    m_targetAnimation->setDuration(MotionTimings().dropTargetMs);
    m_targetAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_targetAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_targetProgress = value.toDouble();
        if (m_dropMarker)
            m_dropMarker->setStrength(m_marksDrop ? m_targetProgress : 0);
        update();
    });
    // Each keystroke changes contentSize, so the pill asks for a new size and moves the field at
    // once instead of waiting for the strip's layout.
    connect(m_nameField, &QLineEdit::textChanged, this, [this] {
        updateGeometry();
        placeNameField();
        update();
    });
}

DockWorkspacePillView::~DockWorkspacePillView()
{
    // The marker's parent is the pill's parent, so Qt does not delete it with the pill. The
    // QPointer is null if the parent deleted it first, and deleting null does nothing.
    delete m_dropMarker.data();
}

// For example "logs" with 3 tabs while running gives "[ logs (3)* ]"; with one tab, idle, "[ logs
// ]".
QString DockWorkspacePillView::formattedTitle(const QString& name, qsizetype tabCount, bool running)
{
    QString title = QStringLiteral("[ ") + name;
    if (tabCount >= 2)
        title += QStringLiteral(" (%1)").arg(tabCount);
    if (running)
        title += u'*';
    return title + QStringLiteral(" ]");
}

DockWorkspacePillView::Look DockWorkspacePillView::lookFor(const State& state, const ThemePalette& palette)
{
    using namespace NamedColors;
    // The two chains are separate. A targeted minimized pill gets the cyan fill and border but
    // still the yellow title, since the title checks minimized, then focused.
    Look look;
    if (state.targeted)
        look = {toQColor(palette.accentCyan.withOpacity(0.32)), toQColor(palette.accentCyan), 1.5, {}};
    else if (state.focused)
        look = {toQColor(palette.dockFocusedPillBg), toQColor(palette.dockFocusedPillBorder), 1.5, {}};
    else if (state.minimized)
        look = {toQColor(yellow.withOpacity(0.08)), toQColor(yellow.withOpacity(0.3)), 1, {}};
    else if (state.hovered)
        look = {toQColor(white.withOpacity(0.1)), toQColor(white.withOpacity(0.25)), 1, {}};
    else
        look = {toQColor(palette.dockInactivePillBg), toQColor(white.withOpacity(0.1)), 1, {}};
    if (state.minimized)
        look.title = toQColor(yellow.withOpacity(0.85));
    else if (state.focused)
        look.title = toQColor(green);
    else
        look.title = toQColor(white.withOpacity(0.85));
    return look;
}

// Walks in from both ends by index. An all-blank draft leaves begin equal to end and returns an
// empty string, which finishRename treats as no rename.
QString DockWorkspacePillView::trimmedName(const QString& draft)
{
    qsizetype begin = 0;
    qsizetype end = draft.size();
    while (begin < end && isBlankCharacter(draft[begin]))
        ++begin;
    while (end > begin && isBlankCharacter(draft[end - 1]))
        --end;
    return draft.mid(begin, end - begin);
}

void DockWorkspacePillView::setWorkspace(const Workspace& workspace, bool focused)
{
    // Every poll hands the record over again; only a change of what the pill shows re-lays the
    // strip out. The running mark is read live from the manager, so the width is compared with
    // the title it was last measured for, not with a title rebuilt from the old record.
    const bool sizeMayChange = !(focused == m_focused && workspace.isMinimized == m_workspace.isMinimized);
    m_workspace = workspace;
    m_focused = focused;
    const QString shown = title();
    // Focus changes the font weight and adds the dot, and minimizing adds the mark. Either can
    // change the width even when the title text is the same.
    if (sizeMayChange || shown != m_shownTitle) {
        m_shownTitle = shown;
        updateGeometry();
    }
    // Colours can change without any change in size, so the pill repaints on every call.
    update();
}

QString DockWorkspacePillView::title() const
{
    // Rebuilt on each call, so the running star follows the manager's current answer.
    return formattedTitle(PlainText::singleLine(m_workspace.name), m_workspace.tabs.size(),
                          m_manager.isWorkspaceRunning(m_workspace));
}

DockWorkspacePillView::Look DockWorkspacePillView::look() const
{
    // Uses m_targeted directly. paintEvent instead blends by the animated progress, so the two
    // differ while the animation runs.
    return lookFor({m_targeted, m_focused, m_workspace.isMinimized, m_hovered}, m_manager.activeTheme().palette());
}

QSize DockWorkspacePillView::contentSize() const
{
    const QFontMetrics metrics(titleFont(m_focused));
    int width = 0;
    int height = metrics.height();
    // While renaming, the width is the field text's advance plus 12, clamped to 70–120. A 30-pixel
    // name asks 42 and gets 70; a 200-pixel one gets 120. The height grows to the field's height
    // plus 4 when that is taller.
    if (m_editingName) {
        const QFontMetrics fieldMetrics(m_nameField->font());
        const int wanted = fieldMetrics.horizontalAdvance(m_nameField->text()) + 8 + 4;
        width = std::clamp(wanted, fieldMinimumWidth, fieldMaximumWidth);
        height = std::max(height, fieldMetrics.height() + 4);
    } else {
        width = metrics.horizontalAdvance(title());
    }
    // The dot and its gap come before the title, the gap and the mark after it.
    if (m_focused)
        width += dotSize + itemSpacing;
    if (m_workspace.isMinimized)
        width += itemSpacing + QFontMetrics(markFont()).horizontalAdvance(minimizedMark);
    return QSize(width, height);
}

QSize DockWorkspacePillView::sizeHint() const
{
    const QSize content = contentSize();
    return QSize(horizontalPadding * 2 + content.width(), verticalPadding * 2 + content.height());
}

QRect DockWorkspacePillView::titleRect() const
{
    const QSize content = contentSize();
    // The width is the content width less the dot and the mark, so the mark sits just right of
    // this rect. The height comes from the widget's actual height.
    int x = horizontalPadding + (m_focused ? dotSize + itemSpacing : 0);
    int width = content.width() - (m_focused ? dotSize + itemSpacing : 0);
    if (m_workspace.isMinimized)
        width -= itemSpacing + QFontMetrics(markFont()).horizontalAdvance(minimizedMark);
    return QRect(x, verticalPadding, width, height() - 2 * verticalPadding);
}

void DockWorkspacePillView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The drop-target colours come and go gradually; every other change shows at once.
    const ThemePalette palette = m_manager.activeTheme().palette();
    // The two ends of the blend share every state but targeted. At progress 0.5 a minimized pill's
    // 1-pixel border, heading for 1.5, is drawn 1.25 wide.
    const Look plain = lookFor({false, m_focused, m_workspace.isMinimized, m_hovered}, palette);
    const Look target = lookFor({true, m_focused, m_workspace.isMinimized, m_hovered}, palette);
    const double progress = m_targetProgress;
    Look current = plain;
    current.background = mixedColor(plain.background, target.background, progress);
    current.border = mixedColor(plain.border, target.border, progress);
    current.borderWidth = plain.borderWidth + (target.borderWidth - plain.borderWidth) * progress;
    const double inset = current.borderWidth / 2;
    // Inset by half the pen width so the stroke stays inside the widget: 0.75 on each side for a
    // 1.5 pen.
    const QRectF outline = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // The bar's own colour goes under the pill first: pills that pass each other in a glide
    // cover one another instead of showing both labels.
    QColor underlay = toQColor(palette.dockBackground);
    // The palette colour may be translucent, and the underlay has to hide whatever is behind it.
    underlay.setAlphaF(1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(underlay);
    painter.drawRoundedRect(outline, cornerRadius, cornerRadius);
    painter.setPen(QPen(current.border, current.borderWidth));
    painter.setBrush(current.background);
    painter.drawRoundedRect(outline, cornerRadius, cornerRadius);

    const QRect titleArea = titleRect();
    if (m_focused) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(toQColor(NamedColors::green));
        // The dot sits itemSpacing left of the title area, centred vertically.
        painter.drawEllipse(QRectF(titleArea.left() - itemSpacing - dotSize, height() / 2.0 - dotSize / 2.0,
                                   dotSize, dotSize));
    }
    // The open rename field covers the title area, so the title is not drawn under it.
    if (!m_editingName) {
        painter.setFont(titleFont(m_focused));
        painter.setPen(current.title);
        painter.drawText(titleArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title());
    }
    if (m_workspace.isMinimized) {
        painter.setFont(markFont());
        painter.setPen(toQColor(NamedColors::yellow.withOpacity(0.7)));
        // QRect::right is left plus width minus one, hence the +1 before the gap.
        const QRect markArea(titleArea.right() + 1 + itemSpacing, 0, width(), height());
        painter.drawText(markArea, Qt::AlignLeft | Qt::AlignVCenter, minimizedMark);
    }
}

QPixmap DockWorkspacePillView::dragPreview() const
{
    // Always laid out as a focused pill, bold and with the dot, in fixed colours, whatever the
    // pill's own state.
    const QFont font = titleFont(true);
    const QFontMetrics metrics(font);
    const QString text = title();
    const QSize size(horizontalPadding * 2 + dotSize + itemSpacing + metrics.horizontalAdvance(text),
                     verticalPadding * 2 + metrics.height());
    const qreal scale = devicePixelRatioF();
    // Allocated in device pixels and tagged with the ratio, so a 100 by 24 preview at ratio 2 is
    // 200 by 48 pixels and stays sharp.
    QPixmap pixmap(size * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(toQColor(NamedColors::cyan), 1.5));
    painter.setBrush(toQColor(ThemeColor::grey(0.15)));
    // The 0.75 inset is half the 1.5 pen.
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.75, 0.75, -0.75, -0.75), cornerRadius,
                            cornerRadius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(NamedColors::green));
    painter.drawEllipse(QRectF(horizontalPadding, size.height() / 2.0 - dotSize / 2.0, dotSize, dotSize));
    painter.setFont(font);
    painter.setPen(toQColor(NamedColors::white));
    painter.drawText(QRect(horizontalPadding + dotSize + itemSpacing, 0, size.width(), size.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    return pixmap;
}

void DockWorkspacePillView::placeNameField()
{
    if (!m_editingName)
        return;
    // The strip gives the pill its new width at its next layout pass; until then the field
    // takes the width the pill asks for.
    const QRect area = titleRect();
    const QSize wanted = contentSize();
    // Same subtraction as titleRect, but taken from contentSize so the field tracks its text
    // before the strip has resized the pill.
    const int fieldWidth = wanted.width() - (m_focused ? dotSize + itemSpacing : 0)
                           - (m_workspace.isMinimized ? itemSpacing + QFontMetrics(markFont()).horizontalAdvance(minimizedMark) : 0);
    const int fieldHeight = QFontMetrics(m_nameField->font()).height() + 4;
    // Centred in the pill's current height.
    m_nameField->setGeometry(area.left(), (height() - fieldHeight) / 2, fieldWidth, fieldHeight);
}

void DockWorkspacePillView::resizeEvent(QResizeEvent*)
{
    // The marker is placed from geometry(), in parent coordinates, so both a resize and a move
    // reposition it.
    placeNameField();
    placeDropMarker();
}

void DockWorkspacePillView::moveEvent(QMoveEvent*)
{
    placeDropMarker();
}

void DockWorkspacePillView::refreshHover()
{
    // Asks for the cursor's actual position, since a replayed enter need not match where the
    // pointer is now.
    const bool hovered = rect().contains(mapFromGlobal(QCursor::pos()));
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    update();
}

void DockWorkspacePillView::enterEvent(QEnterEvent*)
{
    // An enter is also replayed when a popup closes, wherever the pointer went meanwhile.
    refreshHover();
}

void DockWorkspacePillView::leaveEvent(QEvent*)
{
    m_hovered = false;
    update();
}

void DockWorkspacePillView::mousePressEvent(QMouseEvent* event)
{
    // Other buttons are ignored and pass on to the parent; a secondary click reaches
    // contextMenuEvent separately.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    m_pressPosition = event->position().toPoint();
}

void DockWorkspacePillView::mouseMoveEvent(QMouseEvent* event)
{
    // Only a left press that is still held starts a drag, and never while the name field is open.
    if (!m_pressed || m_editingName || !(event->buttons() & Qt::LeftButton))
        return;
    // With a start distance of 10, a move of 6 right and 3 down (9) does nothing, 6 and 4 starts
    // the drag.
    if ((event->position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared first so the release after the drag is not taken as a click.
    m_pressed = false;
    startDrag();
}

void DockWorkspacePillView::mouseReleaseEvent(QMouseEvent* event)
{
    // The press must have started here and the release must fall inside the pill; dragging off and
    // letting go elsewhere does nothing.
    const bool completedClick = m_pressed && event->button() == Qt::LeftButton
                                && rect().contains(event->position().toPoint());
    m_pressed = false;
    // Every click focuses, also each click of a double click; not while the name is edited.
    if (completedClick && !m_editingName)
        focusFromDock();
}

void DockWorkspacePillView::focusFromDock()
{
    // A window left off the canvas (the canvas shrank since) comes back where it can be seen.
    const QUuid id = m_workspace.id;
    // Asked only once a canvas size has been set; state is saved only when bringIntoReach returns
    // true.
    if (!m_canvasSize.isEmpty() && m_manager.bringIntoReach({id}, m_canvasSize))
        m_manager.saveState();
    m_manager.focusWorkspace(id);
}

void DockWorkspacePillView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The first click of the pair has focused the window already. Focusing again here would
    // hand the keyboard back to its terminal and take it from the rename field, so the second
    // click only starts renaming; its release then finds the field open and does nothing.
    m_pressed = true;
    // Recorded as a press so a move can still start a drag from the second click.
    m_pressPosition = event->position().toPoint();
    if (!m_editingName)
        startRename();
}

void DockWorkspacePillView::startDrag()
{
    auto* mime = new QMimeData;
    // The canonical id text is what dropEvent and dropLandsAfter parse back.
    mime->setText(UuidText::canonical(m_workspace.id));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(dragPreview());
    // The hot spot is at the preview's left padding, halfway down in logical pixels: 48 device
    // pixels at ratio 2 gives 12.
    drag->setHotSpot(QPoint(horizontalPadding, drag->pixmap().height() / int(drag->pixmap().devicePixelRatio()) / 2));
    // exec runs a nested event loop until the drop or cancel. isDragging reports true for all of
    // it, and dragEnded follows once it returns.
    m_dragging = true;
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    m_dragging = false;
    emit dragEnded();
}

void DockWorkspacePillView::setTargeted(bool targeted)
{
    if (m_targeted == targeted)
        return;
    m_targeted = targeted;
    m_targetAnimation->stop();
    // Restarts from the current progress, not from 0 or 1, so reversing midway eases back without
    // a jump: leaving at 0.4 animates 0.4 to 0.
    m_targetAnimation->setStartValue(m_targetProgress);
    m_targetAnimation->setEndValue(targeted ? 1.0 : 0.0);
    m_targetAnimation->start();
}

void DockWorkspacePillView::setDropTargetDuration(int milliseconds)
{
    m_targetAnimation->setDuration(milliseconds);
}

void DockWorkspacePillView::dragEnterEvent(QDragEnterEvent* event)
{
    // Plain text only: a file or link carries text too, but is no pill.
    if (!event->mimeData()->hasFormat(QStringLiteral("text/plain"))) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The side of the marker is fixed once, on enter, from where the dragged id stands in the
    // list.
    m_dropAfter = dropLandsAfter(*event->mimeData());
    // Created lazily in the parent on the first drag and reused by later ones.
    if (!m_dropMarker && parentWidget())
        m_dropMarker = new PillDropMarker(parentWidget());
    placeDropMarker();
    // Dropped on itself a pill stays where it is: there is no place to mark.
    m_marksDrop = UuidText::parse(event->mimeData()->text().toStdString()) != m_workspace.id;
    setTargeted(true);
}

void DockWorkspacePillView::dragMoveEvent(QDragMoveEvent* event)
{
    // Every move is accepted; the format was already checked on enter.
    event->acceptProposedAction();
}

void DockWorkspacePillView::dragLeaveEvent(QDragLeaveEvent*)
{
    setTargeted(false);
}

bool DockWorkspacePillView::dropLandsAfter(const QMimeData& dragged) const
{
    // The reorder moves the dragged window to this one's place in the list: from an earlier
    // place the others shift left and it lands after this pill, from a later one before it.
    const std::optional<QUuid> from = UuidText::parse(dragged.text().toStdString());
    if (!from)
        return false;
    const QList<Workspace>& workspaces = m_manager.workspaces();
    qsizetype fromIndex = -1, toIndex = -1;
    // One pass finds both indices. From index 1 onto 3 gives after, from 4 onto 2 before. If
    // either id is absent the result is false.
    for (qsizetype i = 0; i < workspaces.size(); ++i) {
        if (workspaces[i].id == *from)
            fromIndex = i;
        if (workspaces[i].id == m_workspace.id)
            toIndex = i;
    }
    return fromIndex >= 0 && toIndex >= 0 && fromIndex < toIndex;
}

void DockWorkspacePillView::placeDropMarker()
{
    // Placed from the pill's geometry, in parent coordinates.
    if (m_dropMarker)
        m_dropMarker->place(geometry(), m_dropAfter);
}

void DockWorkspacePillView::dropEvent(QDropEvent* event)
{
    // The target look is cleared first, whether or not the drop is taken.
    setTargeted(false);
    const std::optional<QUuid> dropped =
        event->mimeData()->hasFormat(QStringLiteral("text/plain")) ? UuidText::parse(event->mimeData()->text().toStdString()) : std::nullopt;
    // Text that is not plain text or does not parse as an id is refused.
    if (!dropped) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    WorkspaceManager& manager = m_manager;
    const QUuid target = m_workspace.id;
    // Captures the manager and both ids, not this, so the reorder does not depend on the pill
    // while the glide runs it.
    const auto reorder = [&manager, from = *dropped, target] { manager.reorderWorkspace(from, target); };
    // Without a glide the reorder happens at once.
    if (m_glide)
        m_glide->run(reorder);
    else
        reorder();
}

QMenu* DockWorkspacePillView::createContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // The actions hold the manager and the id, not the pill: a poll may retire the pill meanwhile.
    WorkspaceManager& manager = m_manager;
    const QUuid id = m_workspace.id;
    // If the pill is deleted, Rename does nothing and Unminimize falls back to focusing by id,
    // skipping the bring-into-reach step.
    QPointer<DockWorkspacePillView> pill(this);
    menu->addAction(QStringLiteral("Rename Workspace"), menu, [pill] {
        if (pill)
            pill->startRename();
    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Unminimize"), menu, [pill, &manager, id] {
        if (pill)
            pill->focusFromDock();
        else
            manager.focusWorkspace(id);
    });
    // Adding a tab and closing need only the manager and the id.
    menu->addAction(QStringLiteral("Add Tab"), menu, [&manager, id] { manager.addTab(id); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Close Workspace"), menu, [&manager, id] { manager.requestRemoveWorkspace(id); });
    return menu;
}

void DockWorkspacePillView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu(this);
    // popup returns at once, unlike exec; the menu deletes itself once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu takes the pointer: no leave reaches the pill while it is open.
    QPointer<DockWorkspacePillView> pill(this);
    connect(menu, &QMenu::aboutToHide, this, [pill] {
        // aboutToHide fires while the menu is still up. The zero-delay timer judges hover
        // afterwards, and the inner check skips a pill that is gone.
        QTimer::singleShot(0, pill, [pill] {
            if (pill)
                pill->refreshHover();
        });
    });
    menu->popup(event->globalPos());
}

void DockWorkspacePillView::startRename()
{
    m_nameField->setText(m_workspace.name);  // the field's width follows its text
    // Set before updateGeometry and placeNameField, since contentSize and placeNameField's early
    // return both read it.
    m_editingName = true;
    updateGeometry();
    placeNameField();
    m_nameField->open(m_workspace.name);
    update();
}

void DockWorkspacePillView::commitRename()
{
    m_nameField->commit();
}

void DockWorkspacePillView::cancelRename()
{
    m_nameField->cancel();
}

void DockWorkspacePillView::finishRename(const QString& draft)
{
    const QString name = trimmedName(draft);
    // The title comes back first. A name left empty by trimming renames nothing, yet focus still
    // returns to the terminal.
    endRename();
    // Written even when unchanged; the manager ignores an id that is gone.
    if (!name.isEmpty())
        m_manager.renameWorkspace(m_workspace.id, name);
    m_manager.focusActiveTerminal();
}

void DockWorkspacePillView::endRename()
{
    // The pill shrinks or grows back to the title's width on the next layout.
    m_editingName = false;
    updateGeometry();
    update();
}
