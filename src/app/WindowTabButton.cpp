/*
 * Builds one tab of the strip. A horizontal layout holds a clickable label, an inline rename field
 * that stands in for the label while renaming, and a close control. setTab stores the tab, look
 * and palette, builds the whole label text and elides it to the current width, and resizeEvent
 * elides it again on each size change. The size hints measure label text through a width memo and
 * add padding and the close control; the strip reads them as each tab's natural and minimum
 * widths. Clicks, close presses and rename outcomes are re-emitted carrying the tab's id.
 */
#include "WindowTabButton.h"

#include "ChromeFonts.h"
#include "FlatTextButton.h"
#include "ClickableLabel.h"
#include "PlainText.h"
#include "InlineRenameField.h"
#include "NamedColors.h"
#include "PaletteColors.h"
#include "WindowChromePainter.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

#include <cmath>

namespace {

// chromeWidth counts this padding on both sides, so the layout margins and the size hints must use
// the same value.
constexpr int sidePadding = 4;
constexpr int closeSpacing = 3;
// Used both as the field's fixed width and as the content width sizeHint reports while renaming,
// which keeps the two in step.
constexpr int renameFieldWidth = 70;

QString runningMark(bool running)
{
    return running ? QStringLiteral("*") : QString();
}

QString openingOf(bool active)
{
    return active ? QStringLiteral("[") : QStringLiteral(" ");
}

// The running mark sits inside the closing bracket: an active running tab titled "Build" reads
// "[Build*]", and an idle unselected one reads " Build ".
QString closingOf(bool active, bool running)
{
    return runningMark(running) + (active ? QStringLiteral("]") : QStringLiteral(" "));
}

} // namespace

WindowTabButton::WindowTabButton(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    // Changing the horizontal margins here without sidePadding would make the size hints and the
    // elision room disagree with where the layout puts the label.
    layout->setContentsMargins(sidePadding, 2, sidePadding, 2);
    layout->setSpacing(closeSpacing);

    m_label = new ClickableLabel(this);
    m_label->setFont(ChromeFonts::monospaced(11));
    layout->addWidget(m_label);

    m_renameField = new InlineRenameField(this);
    m_renameField->setPlaceholderText(QStringLiteral("Tab"));
    m_renameField->setFont(ChromeFonts::monospaced(11));
    m_renameField->setFixedWidth(renameFieldWidth);
    m_renameField->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(toCss(NamedColors::white)));
    layout->addWidget(m_renameField);

    // A shade stronger than a faint grey: it has to stand 3:1 from the lightest header and the
    // selected tab's background.
    m_close = new FlatTextButton(QStringLiteral("\u00D7"), toQColor(NamedColors::gray.withOpacity(0.85)), this);
    m_close->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_close->setToolTip(QStringLiteral("Close tab"));
    m_close->setFont(ChromeFonts::monospaced(10, QFont::Bold));
    layout->addWidget(m_close);

    connect(m_label, &ClickableLabel::clicked, this, [this] { emit clicked(m_tab.id); });
    connect(m_label, &ClickableLabel::doubleClicked, this, [this] { emit doubleClicked(m_tab.id); });
    connect(m_close, &QPushButton::clicked, this, [this] { emit closeClicked(m_tab.id); });
    // Both outcomes show the label again before the strip hears of them, so the strip relays out
    // with the label in place.
    connect(m_renameField, &InlineRenameField::committed, this, [this](const QString& draft) {
        showLabel();
        emit renameFinished(m_tab.id, draft);
    });
    connect(m_renameField, &InlineRenameField::cancelled, this, [this] {
        showLabel();
        emit renameCancelled(m_tab.id);
    });
}

QString WindowTabButton::labelText(const QString& title, bool active, bool running)
{
    return openingOf(active) + title + closingOf(active, running);
}

QString WindowTabButton::labelText() const
{
    return m_labelText;
}

QString WindowTabButton::shownLabelText() const
{
    return m_label->text();
}

int WindowTabButton::chromeWidth() const
{
    // With the close control hidden this is 2 × 4 = 8; shown, it adds 3 plus the control's own
    // hinted width.
    const int close = m_close->isHidden() ? 0 : closeSpacing + m_close->sizeHint().width();
    return 2 * sidePadding + close;
}

QSize WindowTabButton::sizeHint() const
{
    // While renaming, the hint follows the fixed field width rather than the label, e.g. 8 + 70 =
    // 78 when the close control is hidden.
    const int content = isRenaming() ? renameFieldWidth : textWidth(m_labelText);
    return {chromeWidth() + content, QWidget::sizeHint().height()};
}

QSize WindowTabButton::minimumSizeHint() const
{
    if (isRenaming())
        return sizeHint();
    // The narrowest label keeps its brackets and running mark around a lone ellipsis, e.g. "[…*]"
    // for an active running tab.
    const QString shortest = openingOf(m_look.active) + QStringLiteral("\u2026") + closingOf(m_look.active, m_look.running);
    return {chromeWidth() + textWidth(shortest), QWidget::sizeHint().height()};
}

void WindowTabButton::resizeEvent(QResizeEvent*)
{
    elideLabel();
}

int WindowTabButton::textWidth(const QString& text) const
{
    return m_textWidths.width(m_label->font(), text);
}

void WindowTabButton::elideLabel()
{
    const QFontMetrics metrics(m_label->font());
    // The room is what remains of the button's width after padding and the close control.
    const int room = width() - chromeWidth();
    QString shown = m_labelText;
    if (textWidth(shown) > room) {
        const QString opening = openingOf(m_look.active), closing = closingOf(m_look.active, m_look.running);
        // The brackets and mark are measured first so that only the title is cut.
        const int titleRoom = room - textWidth(opening + closing);
        QString title = metrics.elidedText(PlainText::singleLine(m_tab.title), Qt::ElideRight, std::max(0, titleRoom));
        // When not even one letter fits, the elided text is empty, so an ellipsis is forced; the
        // label can then be wider than the room.
        if (title.isEmpty())
            title = QStringLiteral("\u2026");
        shown = opening + title + closing;
    }
    m_label->setText(shown);
}

QWidget* WindowTabButton::label() const
{
    return m_label;
}

QWidget* WindowTabButton::closeControl() const
{
    return m_close;
}

bool WindowTabButton::hasCloseControl() const
{
    return !m_close->isHidden();
}

void WindowTabButton::setTab(const TabItem& tab, const Look& look, const ThemePalette& palette)
{
    // Every window's tabs are set again whenever any window changes (a tiling sets all of them at
    // once); a style sheet set again is parsed and the label polished again.
    if (m_hasTab && tab == m_tab && look == m_look && palette == m_palette)
        return;
    m_hasTab = true;
    m_tab = tab;
    m_look = look;
    m_palette = palette;
    // Titles are flattened to one line both here and when eliding, so the whole and the cut labels
    // come from the same text.
    m_labelText = labelText(PlainText::singleLine(tab.title), look.active, look.running);
    m_label->setFont(ChromeFonts::monospaced(11, look.active ? QFont::DemiBold : QFont::Normal));
    // Unselected labels are dimmed, but stay 3:1 from every header background.
    const ThemeColor colour = !look.active         ? NamedColors::gray.withOpacity(0.8)
                              : look.windowFocused ? NamedColors::white
                                                   : NamedColors::gray;
    m_label->setStyleSheet(QStringLiteral("color: %1;").arg(toCss(colour)));
    // Showing or hiding the close control changes chromeWidth, which is why eliding and
    // updateGeometry follow it.
    m_close->setVisible(look.closable);
    elideLabel();
    updateGeometry();
    update();
}

void WindowTabButton::startRename()
{
    m_label->hide();
    // The field starts from the full title, not from the elided text shown.
    m_renameField->open(m_tab.title);
    updateGeometry();
}

bool WindowTabButton::isRenaming() const
{
    return !m_renameField->isHidden();
}

void WindowTabButton::dropRename()
{
    m_renameField->discard();
    showLabel();
}

void WindowTabButton::showLabel()
{
    m_label->show();
    updateGeometry();
}

void WindowTabButton::paintEvent(QPaintEvent*)
{
    // Only the selected tab paints a background; when its window is not focused, an invalid colour
    // is passed for the border.
    if (!m_look.active)
        return;
    QPainter painter(this);
    WindowChromePainter::paintActiveTab(painter, size(), toQColor(m_palette.activeTabBackground),
                                        m_look.windowFocused ? toQColor(m_palette.activeTabBorder) : QColor());
}
