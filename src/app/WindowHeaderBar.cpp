/*
 * Builds a window's header: a title with an inline rename field, a separator, the tab strip, a
 * process label and three window buttons. Widths are measured and WindowHeaderLayout::arrange
 * decides what each item gets. setWorkspace pushes the name, running state, tabs and foreground
 * process into the items, lays them out, and repaints the bar only when focus or palette changed.
 * The natural height is cached until a layout request, font or style change, or show clears it.
 * Title and tab renames both surface through renamingChanged.
 */
#include "WindowHeaderBar.h"

#include "ChromeFonts.h"
#include "FlatTextButton.h"
#include "ElidedLabel.h"
#include "InlineRenameField.h"
#include "NamedColors.h"
#include "PaletteColors.h"
#include "PlainText.h"
#include "RenameRules.h"
#include "WindowChromePainter.h"
#include "WindowHeaderLayout.h"
#include "WindowTabStrip.h"
#include "WindowTitleView.h"
#include "WorkspaceManager.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace {

// Width given to the ElidedLabel that shows the foreground process name.
constexpr int processLabelWidth = 120;
constexpr int horizontalPadding = 8;
constexpr int verticalPadding = 5;
// A process label cut to fewer than a few letters says nothing; it is hidden instead.
constexpr int minimumProcessWidth = 40;
// Preferred width of the open rename field. layoutItems lets arrange shrink it to no less than
// minimumFieldWidth.
constexpr int titleFieldWidth = 120;
constexpr int minimumFieldWidth = 60;

} // namespace

WindowHeaderBar::WindowHeaderBar(WorkspaceManager& manager, QWidget* parent)
    : QWidget(parent), m_manager(manager)
{
    m_title = new WindowTitleView(this);
    m_titleField = new InlineRenameField(this);
    m_titleField->setPlaceholderText(QStringLiteral("Name"));
    m_titleField->setFont(ChromeFonts::monospaced(12, QFont::Bold));
    m_titleField->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border-radius: 4px; padding: 2px 4px;"
                                               " color: %2; }")
                                    .arg(toCss(NamedColors::white.withOpacity(0.1)), toCss(NamedColors::white)));

    m_separator = new QLabel(QStringLiteral("\u2502"), this);
    m_separator->setFont(ChromeFonts::monospaced(11));
    m_separator->setStyleSheet(QStringLiteral("color: %1;").arg(toCss(NamedColors::gray.withOpacity(0.4))));
    m_separator->adjustSize();

    m_tabs = new WindowTabStrip(manager, this);

    m_process = new ElidedLabel(processLabelWidth, this);
    m_process->setFont(ChromeFonts::monospaced(11));
    m_process->setColor(toQColor(NamedColors::gray.withOpacity(0.65)));
    m_process->setContentsMargins(0, 0, 3, 0);
    m_minimize = makeWindowButton(QStringLiteral("[ - ]"), toQColor(NamedColors::yellow.withOpacity(0.85)),
                                  QStringLiteral("Dock to bottom taskbar"));
    m_maximize = makeWindowButton(QStringLiteral("[ ^ ]"), toQColor(NamedColors::green.withOpacity(0.85)),
                                  QStringLiteral("Fill canvas"));
    m_close = makeWindowButton(QStringLiteral("[ x ]"), toQColor(NamedColors::red.withOpacity(0.85)),
                               QStringLiteral("Close workspace"));
    // Fixed sizes make each button's width() its real footprint, which layoutItems sums and places
    // by.
    for (QPushButton* button : {m_minimize, m_maximize, m_close})
        button->setFixedSize(button->sizeHint());

    connect(m_minimize, &QPushButton::clicked, this, [this] { m_manager.toggleMinimize(m_workspace.id); });
    connect(m_maximize, &QPushButton::clicked, this, [this] { m_manager.toggleMaximize(m_workspace.id); });
    connect(m_close, &QPushButton::clicked, this, [this] { m_manager.requestRemoveWorkspace(m_workspace.id); });
    connect(m_title, &WindowTitleView::doubleClicked, this, &WindowHeaderBar::startTitleRename);
    connect(m_titleField, &InlineRenameField::committed, this, &WindowHeaderBar::commitTitleRename);
    connect(m_titleField, &InlineRenameField::cancelled, this, &WindowHeaderBar::endTitleRename);
    // Forwarding the strip's signal lets a listener learn of tab renames and title renames the
    // same way, matching isRenaming.
    connect(m_tabs, &WindowTabStrip::renamingChanged, this, &WindowHeaderBar::renamingChanged);
}

QPushButton* WindowHeaderBar::makeWindowButton(const QString& text, const QColor& colour, const QString& tooltip)
{
    auto* button = new FlatTextButton(text, colour, this);
    button->setToolTip(tooltip);
    button->setFont(ChromeFonts::monospaced(11, QFont::Bold));
    return button;
}

void WindowHeaderBar::setWorkspace(const Workspace& workspace, bool focused)
{
    m_workspace = workspace;
    m_focused = focused;
    const ThemePalette palette = m_manager.activeTheme().palette();
    m_title->setTitle(PlainText::singleLine(workspace.name), m_manager.isWorkspaceRunning(workspace), focused,
                      toQColor(focused ? palette.focusedTitleColor : palette.unfocusedTitleColor));
    m_tabs->setWorkspace(workspace, focused, m_manager.runningTabIds(), palette);
    // The tab whose terminal the window shows; a stored id may be absent or name no tab.
    const std::optional<TabItem> shown = workspace.activeTab();
    // Without a shown tab the name is asked for with an empty optional. An empty result then asks
    // for no label width in layoutItems.
    const QString process =
        PlainText::singleLine(m_manager.foregroundProcessName(shown ? std::optional(shown->id) : std::nullopt));
    m_process->setText(process);
    m_process->setToolTip(PlainText::tooltip(QStringLiteral("Active foreground process: ") + process));
    layoutItems();
    // The items redraw themselves when their text changes; the bar's own background changes only
    // with the focus and the theme. Every window is set again for any change of the state
    // object, and a redraw of every header would hold up the first frame of a glide.
    const std::pair look(focused, palette);
    // The pair compares the focus flag and the palette, so a change to either repaints the
    // background.
    if (look != m_paintedLook) {
        m_paintedLook = look;
        update();
    }
}

QSize WindowHeaderBar::sizeHint() const
{
    // Asked for on every step of a glide. The items' heights change only with their looks, which
    // a layout request, a font or style change or a showing announces; measuring them means
    // laying out every text of the header.
    if (m_naturalHeight < 0) {
        int height = 0;
        for (const QWidget* item : std::initializer_list<const QWidget*>{m_title, m_titleField, m_separator, m_tabs,
                                                                         m_process, m_minimize})
            height = std::max(height, item->sizeHint().height());
        // For example, a tallest item of 20 pixels gives a 30-pixel header, 5 pixels above and
        // below.
        m_naturalHeight = height + 2 * verticalPadding;
    }
    // The width is just the bar's current width; only the height is a real hint.
    return {width(), m_naturalHeight};
}

void WindowHeaderBar::resizeEvent(QResizeEvent*)
{
    layoutItems();
}

bool WindowHeaderBar::event(QEvent* event)
{
    // The tab strip's natural width changes with its tabs, a rename field or a running mark.
    switch (event->type()) {
    // A child's layout request both clears the cached height and places the items again at the
    // current width.
    case QEvent::LayoutRequest:
        m_naturalHeight = -1;
        layoutItems();
        break;
    // These can change item heights, so the height is measured afresh on the next sizeHint.
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::Show:
        m_naturalHeight = -1;
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void WindowHeaderBar::layoutItems()
{
    // While renaming, the field takes the title's slot and is laid out at titleFieldWidth.
    QWidget* title = m_titleField->isHidden() ? static_cast<QWidget*>(m_title) : m_titleField;
    WindowHeaderLayout::Widths widths;
    widths.title = m_titleField->isHidden() ? m_title->sizeHint().width() : titleFieldWidth;
    // min keeps the minimum from exceeding the preferred width. A 40-pixel title with a 60-pixel
    // minimum hint asks for at most 40.
    widths.titleMinimum = std::min(widths.title, m_titleField->isHidden() ? m_title->minimumSizeHint().width()
                                                                          : minimumFieldWidth);
    widths.separator = m_separator->sizeHint().width();
    widths.tabRow = m_tabs->tabRow();
    widths.process = m_process->text().isEmpty() ? 0 : m_process->sizeHint().width();
    // An empty process text gives both widths 0. A long one may be cut to 40 pixels; a shorter
    // one, only to its own width.
    widths.processMinimum = std::min(widths.process, minimumProcessWidth);
    const int buttonSpacing = WindowHeaderLayout::groupSpacing;
    // The total counts two gaps, one between each pair of the three buttons.
    widths.buttons = m_minimize->width() + m_maximize->width() + m_close->width() + 2 * buttonSpacing;
    const int available = width() - 2 * horizontalPadding;
    const WindowHeaderLayout::Result result = WindowHeaderLayout::arrange(available, widths);

    // Each item is centred at its own hint height. For example, a 30-pixel bar and an 18-pixel
    // item give y = 15 - 9 = 6.
    const int middle = height() / 2;
    const auto place = [middle](QWidget* item, int x, int width) {
        const int itemHeight = item->sizeHint().height();
        item->setGeometry(x, middle - itemHeight / 2, width, itemHeight);
    };
    int x = horizontalPadding;
    place(title, x, result.title);
    x += result.title + WindowHeaderLayout::itemSpacing;
    place(m_separator, x, widths.separator);
    x += widths.separator + WindowHeaderLayout::itemSpacing;
    place(m_tabs, x, result.tabs);

    // The right-hand group stands at the header's right end whatever the rest took.
    int right = width() - horizontalPadding;
    // Placed right to left, close first. After the loop, right sits one spacing left of minimize,
    // which is where the process label ends.
    for (QPushButton* button : {m_close, m_maximize, m_minimize}) {
        right -= button->width();
        place(button, right, button->width());
        right -= buttonSpacing;
    }
    // The process label is hidden whenever arrange left it no width.
    m_process->setVisible(result.process > 0);
    if (result.process > 0)
        place(m_process, right - result.process, result.process);
}

bool WindowHeaderBar::isRenaming() const
{
    // An open title field and a tab strip with an editing id both count as renaming.
    return !m_titleField->isHidden() || m_tabs->editingTabId().has_value();
}

void WindowHeaderBar::startTitleRename()
{
    m_title->hide();
    m_titleField->open(m_workspace.name);
    // Laying out again swaps the field into the title's slot, because layoutItems reads the
    // field's visibility.
    layoutItems();
    emit renamingChanged();
}

void WindowHeaderBar::commitTitleRename(const QString& draft)
{
    // A blank draft changes nothing but still ends the rename, just as a cancel does.
    if (!RenameRules::isBlank(draft))
        m_manager.renameWorkspace(m_workspace.id, draft);
    endTitleRename();
}

void WindowHeaderBar::endTitleRename()
{
    m_title->show();
    // The layout reads the field's visibility again to choose between the title and the field.
    layoutItems();
    emit renamingChanged();
    // The keyboard goes back to the window drawn focused, which need not be this one.
    m_manager.focusActiveTerminal();
}

void WindowHeaderBar::paintEvent(QPaintEvent*)
{
    const ThemePalette palette = m_manager.activeTheme().palette();
    QPainter painter(this);
    WindowChromePainter::paintHeader(
        painter, size(), toQColor(m_focused ? palette.headerFocusedBackground : palette.headerUnfocusedBackground),
        std::max(0.0, palette.windowCornerRadius - 2));
}
