/*
 * Builds the read-only quick-start dialog. It has a fixed header with a close button, a scrolling
 * body of four sections, and a footer with the version and a default Done button. The constructor
 * stacks addHeader, a divider, buildBody, a divider and addFooter, then fixes the dialog's size
 * from the finished layout, so buildBody must already have fixed the scroll area's height. The row
 * lists come from static functions, the shortcut keys come from the key table, and the privacy
 * note names its folders through displayFolder. The anonymous helpers each build one label or row
 * in the sheet's shared fonts and colours.
 */
#include "PlainText.h"
#include "PaletteColors.h"
#include "ChromeFonts.h"
#include "HelpGuideSheetView.h"

#include "AppIdentity.h"
#include "AppPaths.h"
#include "KeyBindings.h"
#include "NamedColors.h"
#include "SheetLook.h"
#include "WorkspaceManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Shade of the dialog background passed to SheetLook::setBackground; with a 520-pixel sheet and 20
// pixels of margin on each side, the body has 480 pixels for its text.
constexpr double backgroundWhite = 0.10;
constexpr int sheetWidth = 520;
constexpr int padding = 20;
constexpr int spacing = 14;
// Width of the tag column in the canvas and tiling rows, fixed so every description starts at the
// same x.
constexpr int tagColumnWidth = 78;
// Floor for the shortcut key column; alignKeyColumns widens every column to the widest key label
// if that is larger.
constexpr int keyColumnMinimumWidth = 90;
// Padding inside the key plate, written into its style sheet as 2 pixels vertical and 6
// horizontal.
constexpr int keyPaddingX = 6;
constexpr int keyPaddingY = 2;

// Section titles use the bold monospaced font in the section's own colour.
QLabel* sectionHeading(const QString& text, const ThemeColor& colour, QWidget* parent)
{
    return SheetLook::label(text, ChromeFonts::monospaced(10, QFont::Bold), toQColor(colour), parent);
}

QLabel* description(const QString& text, QWidget* parent)
{
    // Descriptions wrap, so their rows ask for height for the width they get; buildBody sizes the
    // scroll body from that answer.
    QLabel* label = SheetLook::label(text, ChromeFonts::proportional(11), toQColor(NamedColors::gray.withOpacity(0.95)),
                                     parent);
    label->setWordWrap(true);
    return label;
}

// A tag in a fixed column and its description, which wraps under itself.
QWidget* helpBullet(const HelpGuideSheetView::Row& row, QWidget* parent)
{
    auto* line = new QWidget(parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    QLabel* tag = SheetLook::label(row.label, ChromeFonts::monospaced(10, QFont::Bold),
                                   toQColor(NamedColors::white), line);
    tag->setFixedWidth(tagColumnWidth);
    // Top alignment keeps the tag level with the first line when the description wraps onto
    // several lines.
    layout->addWidget(tag, 0, Qt::AlignLeft | Qt::AlignTop);
    // Stretch 1 gives the description all the width left after the 78-pixel tag and 8 pixels of
    // spacing.
    layout->addWidget(description(row.description, line), 1, Qt::AlignTop);
    return line;
}

// A key label on a faint rounded plate, centred in its column, and what the keys do.
QWidget* shortcutRow(const HelpGuideSheetView::Row& row, QWidget* parent)
{
    auto* line = new QWidget(parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* column = new QWidget(line);
    // alignKeyColumns finds every key column and label by these object names once all rows exist;
    // renaming them here breaks the alignment.
    column->setObjectName(QStringLiteral("shortcutColumn"));
    auto* columnLayout = new QHBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    QLabel* keys = SheetLook::label(row.label, ChromeFonts::monospaced(10, QFont::Bold),
                                    toQColor(NamedColors::cyan), column);
    keys->setObjectName(QStringLiteral("shortcutKeys"));
    // The plate colour and padding come from the style sheet, so the label's size hint includes
    // the padding only after polishing, which alignKeyColumns forces.
    keys->setStyleSheet(QStringLiteral("QLabel { color: %1; background-color: rgba(255, 255, 255, 0.08);"
                                       " border-radius: 3px; padding: %2px %3px; }")
                            .arg(toQColor(NamedColors::cyan).name())
                            .arg(keyPaddingY)
                            .arg(keyPaddingX));
    // Centring inside the column keeps a short key label in the middle once the column has been
    // widened.
    columnLayout->addWidget(keys, 0, Qt::AlignCenter);
    layout->addWidget(column, 0, Qt::AlignVCenter);
    layout->addWidget(description(row.description, line), 1, Qt::AlignVCenter);
    return line;
}

// The key column is as wide as the widest key label needs, and never narrower than the usual
// column: Linux key names are longer than single-glyph modifier symbols.
void alignKeyColumns(QWidget* content)
{
    // Example: labels whose hints are 70, 118 and 95 pixels leave widest at 118, and every column
    // is fixed at 118; if all are under 90, every column is 90.
    int widest = keyColumnMinimumWidth;
    for (QLabel* keys : content->findChildren<QLabel*>(QStringLiteral("shortcutKeys"))) {
        // The plate's padding comes from the style sheet, which counts only once polished.
        keys->ensurePolished();
        widest = std::max(widest, keys->sizeHint().width());
    }
    // Widths are set only after every label is measured, so all descriptions in the section start
    // at the same x.
    for (QWidget* column : content->findChildren<QWidget*>(QStringLiteral("shortcutColumn")))
        column->setFixedWidth(widest);
}

QVBoxLayout* section(QVBoxLayout* body, const QString& heading, const ThemeColor& colour, int rowSpacing)
{
    // A nested layout with its own row spacing, added to the body after its heading; the caller
    // puts its rows into the returned layout.
    auto* layout = new QVBoxLayout;
    layout->setSpacing(rowSpacing);
    // body->parentWidget() is the content widget, so the heading belongs to it like the rows do.
    layout->addWidget(sectionHeading(heading, colour, body->parentWidget()));
    body->addLayout(layout);
    return layout;
}

// Shortcut text exactly as the key table formats it for display.
QString keys(KeyBindings::Action action)
{
    return KeyBindings::displayText(action);
}

} // namespace

HelpGuideSheetView::HelpGuideSheetView(const QString& storageDirectory, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Tarnwick Quick-Start Guide"));
    SheetLook::setBackground(this, backgroundWhite);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(spacing);
    layout->setContentsMargins(padding, padding, padding, padding);

    addHeader(layout);
    layout->addWidget(SheetLook::divider(0.12, this));
    layout->addWidget(buildBody(storageDirectory));
    layout->addWidget(SheetLook::divider(0.12, this));
    addFooter(layout);

    // The height is the layout's size hint after the body's scroll area got a fixed height, so the
    // dialog is exactly header, body and footer tall and cannot be resized.
    setFixedSize(sheetWidth, layout->sizeHint().height());
}

void HelpGuideSheetView::addHeader(QVBoxLayout* layout)
{
    auto* header = new QHBoxLayout;
    auto* badge = new QHBoxLayout;
    badge->setSpacing(6);
    // An 8 by 8 square with 4-pixel rounding draws as a circle.
    auto* dot = new QWidget(this);
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 4px;")
                           .arg(toQColor(NamedColors::cyan).name()));
    badge->addWidget(dot, 0, Qt::AlignVCenter);
    badge->addWidget(SheetLook::title(QStringLiteral("[ ? TARNWICK QUICKSTART GUIDE ]"), NamedColors::cyan, this));
    header->addLayout(badge);
    header->addStretch(1);

    auto* close = new QPushButton(QStringLiteral("[ \u00D7 ]"), this);
    close->setFlat(true);
    // Without auto-default and without focus, the close button never takes Return; Return stays
    // with Done, which accepts, while this button rejects.
    close->setAutoDefault(false);
    close->setFocusPolicy(Qt::NoFocus);
    close->setCursor(Qt::PointingHandCursor);
    close->setFont(ChromeFonts::monospaced(SheetLook::titlePixelSize, QFont::Bold));
    const QColor grey = toQColor(NamedColors::gray.withOpacity(0.8));
    // The grey goes in as rgba channels, with alpha as a 0 to 1 fraction from alphaF, carrying the
    // 0.8 opacity.
    close->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0;"
                                        " color: rgba(%1, %2, %3, %4); }")
                             .arg(grey.red())
                             .arg(grey.green())
                             .arg(grey.blue())
                             .arg(grey.alphaF()));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    m_closeButton = close;
    layout->addLayout(header);
}

QWidget* HelpGuideSheetView::buildBody(const QString& storageDirectory)
{
    // The content widget has no parent until the scroll area takes it at the end of this method.
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* body = new QVBoxLayout(content);
    body->setSpacing(spacing);
    body->setContentsMargins(0, 0, 4, 0);

    // Each section is a heading and its rows, followed by a faint divider; the last section gets
    // none.
    QVBoxLayout* canvas = section(body, QStringLiteral("1. SPATIAL CANVAS & ISOLATED SESSIONS"), NamedColors::green, 6);
    for (const Row& row : canvasRows())
        canvas->addWidget(helpBullet(row, content));
    body->addWidget(SheetLook::divider(0.08, content));

    QVBoxLayout* tiling = section(body, QStringLiteral("2. DYNAMIC AUTO-TILING & SAVED LAYOUTS"), NamedColors::cyan, 6);
    for (const Row& row : tilingRows())
        tiling->addWidget(helpBullet(row, content));
    body->addWidget(SheetLook::divider(0.08, content));

    QVBoxLayout* shortcuts = section(body, QStringLiteral("3. ESSENTIAL SHORTCUTS"), NamedColors::yellow, 6);
    for (const Row& row : shortcutRows())
        shortcuts->addWidget(shortcutRow(row, content));
    // Runs after the shortcut rows exist and before any show, which is why the labels are polished
    // inside it.
    alignKeyColumns(content);
    body->addWidget(SheetLook::divider(0.08, content));

    QVBoxLayout* privacy = section(body, QStringLiteral("4. PRIVACY, AUTHOR & CREDITS"), NamedColors::gray, 4);
    // The note names the history folder and the given storage folder, both shortened by
    // displayFolder.
    QLabel* note = SheetLook::label(privacyText(storageDirectory), ChromeFonts::proportional(10),
                                    toQColor(NamedColors::gray.withOpacity(0.85)), content);
    note->setWordWrap(true);
    privacy->addWidget(note);
    privacy->addSpacing(2);
    privacy->addWidget(SheetLook::label(QStringLiteral("Made by the Tarnwick developers."), ChromeFonts::monospaced(10),
                                        toQColor(NamedColors::green.withOpacity(0.85)), content));

    m_body = new QScrollArea(this);
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->setWidgetResizable(true);
    // With no horizontal scrolling and a resizable widget, the content is held to the viewport
    // width, so descriptions wrap instead of widening the sheet.
    m_body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_body->viewport()->setAutoFillBackground(false);
    m_body->setWidget(content);
    // As tall as the content, up to the limit; beyond it the body scrolls between a fixed header
    // and footer.
    const int contentHeight = content->heightForWidth(sheetWidth - 2 * padding);
    // Width is 520 - 2 * 20 = 480; content needing 300 pixels gives a body of 300, 600 gives 420
    // with scrolling, and a non-positive answer (no height-for-width) falls back to 420.
    m_body->setFixedHeight(std::min(bodyMaximumHeight, contentHeight > 0 ? contentHeight : bodyMaximumHeight));
    return m_body;
}

void HelpGuideSheetView::addFooter(QVBoxLayout* layout)
{
    auto* footer = new QHBoxLayout;
    footer->addWidget(SheetLook::label(versionText(), ChromeFonts::monospaced(10),
                                       toQColor(NamedColors::gray.withOpacity(0.7)), this));
    footer->addStretch(1);
    m_doneButton = new QPushButton(QStringLiteral("Done"), this);
    // The default button takes Return, so Return accepts the dialog.
    m_doneButton->setDefault(true);
    SheetLook::tint(m_doneButton, NamedColors::cyan);
    connect(m_doneButton, &QPushButton::clicked, this, &QDialog::accept);
    footer->addWidget(m_doneButton);
    layout->addLayout(footer);
}

// Static, so the texts can be read without building the dialog; the order here is the order on
// screen.
QList<HelpGuideSheetView::Row> HelpGuideSheetView::canvasRows()
{
    return {
        {QStringLiteral("[ + ]"),
         QStringLiteral("Click [ + ] on the dock to spawn a window, or [ + ] inside any header to add a tab.")},
        {QStringLiteral("Branching"),
         QStringLiteral("New tabs start in the active tab's live folder and inherit its command history "
                        "(independent once created; toggle in Preferences).")},
        {QStringLiteral("Drag"),
         QStringLiteral("Drag window headers to move (snaps to edges); drag the bottom-right grip to resize.")},
        {QStringLiteral("Rename"),
         QStringLiteral("Double-click any window title, tab title, or dock pill to rename it inline.")},
        {QStringLiteral("Reorder"), QStringLiteral("Drag and drop workspace pills in the bottom dock to reorder them.")},
        {QStringLiteral("Live"),
         QStringLiteral("Window headers show the active tab's foreground process (e.g. zsh, python3, node, vi); "
                        "[*] pulses whenever a child task is running, and quitting warns if tasks remain active.")},
    };
}

QList<HelpGuideSheetView::Row> HelpGuideSheetView::tilingRows()
{
    // The indented tags sit under the first row; their column keeps its width.
    return {
        {QStringLiteral("[ \u229E Tile ]"),
         QStringLiteral("Hover over [ \u229E Tile ] to choose a layout (click [ \u229E Tile (Undo) ] to restore):")},
        {QStringLiteral("  Cubed"),
         QStringLiteral("Balanced Grid \u2014 automatically arranges 1 to N open windows cleanly.")},
        {QStringLiteral("  Rows"),
         QStringLiteral("Horizontal Rows (Hamburger) \u2014 stacks all windows full-width top-to-bottom.")},
        {QStringLiteral("  Columns"),
         QStringLiteral("Vertical Columns \u2014 arranges all windows side-by-side in equal slices.")},
        {QStringLiteral("  [ + ]"),
         QStringLiteral("Save current window layout & minimized/open state for 1-click full scene recall.")},
        {QStringLiteral("[ \u22A1 Fit ]"),
         QStringLiteral("Scales your current layout cleanly into the canvas (preserving Hamburger/Columns/Custom "
                        "ratios; click again to undo).")},
    };
}

QList<HelpGuideSheetView::Row> HelpGuideSheetView::shortcutRows()
{
    using Action = KeyBindings::Action;
    // Larger takes two keys: the plus key and the unshifted key it shares with "=".
    const QList<QKeySequence> larger = KeyBindings::sequences(Action::FontLarger);
    QStringList largerKeys;
    // At most the first two sequences are shown: with three bindings the third is dropped, with
    // one only that one appears, and with none the label is empty.
    for (qsizetype i = 0; i < std::min<qsizetype>(2, larger.size()); ++i)
        largerKeys.append(larger[i].toString(QKeySequence::NativeText));
    return {
        {keys(Action::UndoClose), QStringLiteral("Undo / reopen recently closed tab or window")},
        {largerKeys.join(QStringLiteral(" / ")), QStringLiteral("Increase terminal font size (or use top-right HUD)")},
        {keys(Action::FontSmaller), QStringLiteral("Decrease terminal font size")},
        {keys(Action::FontReset), QStringLiteral("Reset terminal font size to 12pt")},
        {keys(Action::Preferences), QStringLiteral("Open Preferences & JSON Backup / Import")},
        {keys(Action::QuickStartGuide), QStringLiteral("Open this QuickStart Guide")},
    };
}

QString HelpGuideSheetView::displayFolder(const QString& path)
{
    const QString home = AppPaths::homeDirectory();
    QString shown = path;
    // An empty or root home folder is left alone, so "/" itself is never written as "~".
    if (!home.isEmpty() && home != QStringLiteral("/")) {
        if (path == home)
            shown = QStringLiteral("~");
        else if (path.startsWith(home + u'/'))
            shown = QStringLiteral("~") + path.mid(home.size());
    }
    // /home/u becomes "~/" and ~/logs becomes "~/logs/"; a path that already ends in "/" is kept
    // as it is.
    return shown.endsWith(u'/') ? shown : shown + u'/';
}

QString HelpGuideSheetView::privacyText(const QString& storageDirectory)
{
    return QStringLiteral("100% offline. Isolated tab histories live in %1 and layouts in %2.")
        .arg(displayFolder(AppPaths::historyDirectory()), displayFolder(storageDirectory));
}

QString HelpGuideSheetView::versionText()
{
    // The version number comes from AppIdentity at run time.
    return QStringLiteral("Tarnwick v%1 \u2022 C++20 & Qt 6, own terminal core")
        .arg(AppIdentity::version());
}
