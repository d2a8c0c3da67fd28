/*
 * Draws a saved layout's row as a green rounded strip showing its name, and turns a left click on
 * the row into applyClicked. Entering the row places the rename and delete buttons at its right
 * edge and shows them. It also bolds the name and narrows the name's area so it ends before the
 * buttons; leaving hides them again. The small buttons are child push buttons whose clicks are
 * forwarded as renameClicked and deleteClicked. The row's height is fixed from the taller of the
 * bold name and the buttons.
 */
#include "SavedLayoutRowButton.h"

#include "ChromeFonts.h"
#include "PaletteColors.h"
#include "PlainText.h"
#include "NamedColors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int horizontalPadding = 5;
constexpr int verticalPadding = 3;
constexpr int spacing = 4;
constexpr double cornerRadius = 3;

} // namespace

SavedLayoutRowButton::SavedLayoutRowButton(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    using namespace NamedColors;
    // The button under the pointer lights up, so the one a click would run is the one that shows.
    // The pencil's thin strokes vanish in grey at 8 pixels: it is drawn nearly white.
    m_rename = makeSmallButton(QStringLiteral("\u270E"), QStringLiteral("font-size: 8px;"),
                               {white.withOpacity(0.85), white.withOpacity(0.12)}, {white, white.withOpacity(0.3)},
                               QStringLiteral("Rename layout"));
    m_delete = makeSmallButton(QStringLiteral("\u00D7"), QStringLiteral("font-size: 9px; font-weight: bold;"),
                               {red.withOpacity(0.85), red.withOpacity(0.2)}, {white, red.withOpacity(0.6)},
                               QStringLiteral("Delete layout"));
    connect(m_rename, &QPushButton::clicked, this, &SavedLayoutRowButton::renameClicked);
    connect(m_delete, &QPushButton::clicked, this, &SavedLayoutRowButton::deleteClicked);
    // This runs only after both buttons exist, because sizeHint reads their heights.
    setFixedHeight(sizeHint().height());
}

QPushButton* SavedLayoutRowButton::makeSmallButton(const QString& text, const QString& font, const SmallLook& resting,
                                                   const SmallLook& hovered, const QString& tooltip)
{
    // As a child of the row, the button is positioned by placeButtons in the row's coordinates and
    // receives presses over it before the row does.
    auto* button = new QPushButton(text, this);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(PlainText::tooltip(tooltip));
    button->setFont(ChromeFonts::proportional(8));
    button->setAttribute(Qt::WA_Hover);
    // The resting colours go in the plain rule and the hovered colours in the :hover rule;
    // WA_Hover makes the button repaint on enter and leave so that rule shows.
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 2px; padding: 1px 3px; %1"
                                         " color: %2; background: %3; }"
                                         " QPushButton:hover { color: %4; background: %5; }")
                              .arg(font, toCss(resting.text), toCss(resting.fill), toCss(hovered.text),
                                   toCss(hovered.fill)));
    button->hide();  // shown only while the pointer is over the row
    return button;
}

QFont SavedLayoutRowButton::nameFont() const
{
    // The weight changes with hover, so the name's width changes too; shownName elides with this
    // same font so the cut matches what is drawn.
    return ChromeFonts::monospaced(9, m_hovered ? QFont::Bold : QFont::Medium);
}

void SavedLayoutRowButton::setSavedLayout(const SavedLayout& layout)
{
    m_layout = layout;
    update();
}

QSize SavedLayoutRowButton::sizeHint() const
{
    // Measured with the bold (hovered) weight so that one height serves both states.
    const int nameHeight = QFontMetrics(ChromeFonts::monospaced(9, QFont::Bold)).height();
    const int buttonHeight = std::max(m_rename->sizeHint().height(), m_delete->sizeHint().height());
    // The 60 is only a hint, since the pad fixes each row's width; the height adds 3 points above
    // and below.
    return QSize(60, std::max(nameHeight, buttonHeight) + 2 * verticalPadding);
}

QSize SavedLayoutRowButton::minimumSizeHint() const
{
    // A long name is cut, never widening the pad.
    return QSize(2 * horizontalPadding, sizeHint().height());
}

QRect SavedLayoutRowButton::nameArea() const
{
    // The name takes the width the small buttons leave; the whole row reacts to clicks.
    int right = width() - horizontalPadding;
    // Rename sits to the left of delete, so its left edge minus the 4-point gap bounds the name.
    // setHovered places the buttons before showing them, so this geometry is current.
    if (m_hovered)
        right = m_rename->geometry().left() - spacing;
    // The width is clamped at 0: if rename's left edge were 6, right would be 2, and 2 - 5 = -3
    // becomes 0.
    return QRect(horizontalPadding, 0, std::max(0, right - horizontalPadding), height());
}

QString SavedLayoutRowButton::shownName() const
{
    // Line breaks are folded to one line first, then the name is cut with an ellipsis to the width
    // of nameArea.
    return QFontMetrics(nameFont()).elidedText(PlainText::singleLine(m_layout.name), Qt::ElideRight, nameArea().width());
}

void SavedLayoutRowButton::placeButtons()
{
    const QSize deleteSize = m_delete->sizeHint();
    const QSize renameSize = m_rename->sizeHint();
    const int right = width() - horizontalPadding;
    // Delete is flush with the right padding and rename sits 4 points to its left; each is centred
    // vertically at its own size hint.
    m_delete->setGeometry(right - deleteSize.width(), (height() - deleteSize.height()) / 2, deleteSize.width(),
                          deleteSize.height());
    m_rename->setGeometry(m_delete->x() - spacing - renameSize.width(), (height() - renameSize.height()) / 2,
                          renameSize.width(), renameSize.height());
}

void SavedLayoutRowButton::resizeEvent(QResizeEvent*)
{
    placeButtons();
}

void SavedLayoutRowButton::setHovered(bool hovered)
{
    // The buttons are placed before they are shown, so nameArea reads rename's new geometry on the
    // repaint that update schedules.
    m_hovered = hovered;
    placeButtons();
    m_rename->setVisible(hovered);
    m_delete->setVisible(hovered);
    update();
}

void SavedLayoutRowButton::enterEvent(QEnterEvent*)
{
    setHovered(true);
}

void SavedLayoutRowButton::leaveEvent(QEvent*)
{
    setHovered(false);
}

void SavedLayoutRowButton::mousePressEvent(QMouseEvent* event)
{
    // The small buttons take their own clicks; the rest of the row, its padding and the gap
    // before the buttons included, applies the layout.
    m_pressed = event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    event->setAccepted(m_pressed);
}

void SavedLayoutRowButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs a left press and a left release both inside the row, so dragging out before
    // releasing cancels it.
    const bool clicked = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (clicked)
        emit applyClicked();
}

void SavedLayoutRowButton::paintEvent(QPaintEvent*)
{
    using namespace NamedColors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel hovered border on whole pixels.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(m_hovered ? QPen(toQColor(green.withOpacity(0.6)), 1) : QPen(Qt::NoPen));
    painter.setBrush(toQColor(green.withOpacity(m_hovered ? 0.18 : 0.06)));
    painter.drawRoundedRect(area, cornerRadius, cornerRadius);

    painter.setFont(nameFont());
    painter.setPen(m_hovered ? toQColor(white) : toQColor(green.withOpacity(0.9)));
    painter.drawText(nameArea(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownName());
}
