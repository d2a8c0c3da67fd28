/*
 * Shows a card inside the canvas, a child frame rather than a separate window, with three answers
 * to the prior-session prompt; each button passes its action to resolvePriorDataPrompt. sync makes
 * visibility follow the manager's showPriorDataPrompt. While shown, the card is centred on the
 * canvas, centred again on every canvas resize seen through an event filter, and holds the
 * keyboard so that Return resumes. When the manager requests a backup, the card opens a
 * window-modal save panel and hands the chosen path back to completePriorSessionBackup.
 */
#include "PriorSessionModalView.h"

#include "AppPaths.h"
#include "ChromeFonts.h"
#include "NamedColors.h"
#include "PaletteColors.h"

#include <QDate>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Stylesheet text for a theme colour at the given opacity; the card's tinted colours go through
// here.
QString css(const ThemeColor& color, double opacity = 1)
{
    return toCss(color.withOpacity(opacity));
}

QLabel* makeText(const QString& text, const QFont& font, const ThemeColor& color, double opacity, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Plain text, so strings such as "[ Enter ]" are never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(css(color, opacity)));
    // Clicks on a label inside a choice button pass through to the button.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// The application's default font, at a pixel size and weight.
QFont systemFont(int pixelSize, QFont::Weight weight = QFont::Normal)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace

PriorSessionModalView::PriorSessionModalView(WorkspaceManager& manager, QWidget* canvas)
    : QFrame(canvas), m_manager(manager)
{
    setObjectName(QStringLiteral("priorSessionCard"));
    // The width is fixed here; place() derives the height from it.
    setFixedWidth(cardWidth);
    // The card must be able to hold focus so that keyPressEvent receives Return.
    setFocusPolicy(Qt::StrongFocus);
    // The object-name selector limits the background and border to the card itself instead of
    // letting them cascade to its labels and buttons.
    setStyleSheet(QStringLiteral("#priorSessionCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
                      .arg(toCss(ThemeColor::grey(0.11)), css(NamedColors::green, 0.35)));
    // The card holds no terminal, so a drawn shadow effect costs nothing that matters here.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(toQColor(NamedColors::black.withOpacity(0.6)));
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 10);
    setGraphicsEffect(shadow);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 22, 22, 22);
    layout->setSpacing(18);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* dot = new QLabel(this);
    dot->setFixedSize(8, 8);
    // An 8 by 8 square with radius 4 draws as a filled circle.
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px; border: none;").arg(css(NamedColors::green)));
    header->addWidget(dot);
    header->addWidget(makeText(QStringLiteral("[ \u2726 EXISTING SESSION DETECTED ]"),
                               ChromeFonts::monospaced(13, QFont::Bold), NamedColors::green, 1, this));
    header->addStretch(1);
    layout->addLayout(header);

    auto* explanation = new QVBoxLayout;
    explanation->setSpacing(6);
    QLabel* first = makeText(QStringLiteral("Tarnwick detected saved workspace layouts and command histories from a "
                                            "previous session on this computer."),
                             systemFont(12), NamedColors::white, 0.9, this);
    QLabel* second = makeText(QStringLiteral("Would you like to resume where you left off, backup your session to a "
                                             "file first, or start with a brand-new clean slate?"),
                              systemFont(11), NamedColors::gray, 1, this);
    for (QLabel* label : {first, second}) {
        label->setWordWrap(true);
        explanation->addWidget(label);
    }
    layout->addLayout(explanation);

    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(css(NamedColors::white, 0.12)));
    layout->addWidget(divider);

    auto* choices = new QVBoxLayout;
    choices->setSpacing(10);
    // The hint on the right of Resume names the key that keyPressEvent maps to it; only the
    // destructive choice sets strongRed.
    m_resume = makeChoice(QStringLiteral("\u27F3"), QStringLiteral("Resume Previous Session"), QStringLiteral("[ Enter ]"),
                          NamedColors::green, false);
    m_backup = makeChoice(QStringLiteral("\u21EA"), QStringLiteral("Backup to File & Start Fresh..."),
                          QStringLiteral("JSON"), NamedColors::cyan, false);
    m_startFresh = makeChoice(QStringLiteral("\u26A0"), QStringLiteral("Start Fresh (Clean Slate)"),
                              QStringLiteral("Wipe"), NamedColors::red, true);
    using Action = WorkspaceManager::PriorDataAction;
    // The buttons only report to the manager; the card is hidden only by sync, once
    // showPriorDataPrompt reads false.
    connect(m_resume, &QPushButton::clicked, this, [this] { m_manager.resolvePriorDataPrompt(Action::resume); });
    connect(m_backup, &QPushButton::clicked, this,
            [this] { m_manager.resolvePriorDataPrompt(Action::backupAndStartFresh); });
    connect(m_startFresh, &QPushButton::clicked, this, [this] { m_manager.resolvePriorDataPrompt(Action::startFresh); });
    for (QPushButton* button : {m_resume, m_backup, m_startFresh})
        choices->addWidget(button);
    layout->addLayout(choices);

    connect(&manager, &WorkspaceManager::showPriorDataPromptChanged, this, &PriorSessionModalView::sync);
    connect(&manager, &WorkspaceManager::priorSessionBackupRequested, this, &PriorSessionModalView::askForBackupFile);
    // The canvas's resizes reach eventFilter, which keeps the card centred.
    canvas->installEventFilter(this);
    // Sets the starting visibility from the current flag rather than waiting for a change.
    sync();
}

QPushButton* PriorSessionModalView::makeChoice(const QString& icon, const QString& label, const QString& hint,
                                               const ThemeColor& accent, bool strongRed)
{
    auto* button = new QPushButton(this);
    // Buttons never take focus, so focus stays on the card and Return is handled in keyPressEvent
    // rather than by a focused button.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 6px; }"
                                         "QPushButton:pressed { background: %3; }")
                              .arg(css(accent, strongRed ? 0.10 : 0.12), css(accent, strongRed ? 0.4 : 0.5),
                                   css(accent, 0.25)));
    // The row sits inside the button; the button's own text stays empty.
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(8);
    const double textOpacity = strongRed ? 0.95 : 1;
    row->addWidget(makeText(icon, systemFont(12, QFont::Bold), accent, textOpacity, button));
    row->addWidget(makeText(label, ChromeFonts::monospaced(12, QFont::DemiBold), accent, textOpacity, button));
    row->addStretch(1);
    row->addWidget(makeText(hint, ChromeFonts::monospaced(10), accent, 0.7, button));
    // The button's own size hint reflects its empty text, so its minimum height is taken from the
    // row instead.
    button->setMinimumHeight(row->sizeHint().height());
    return button;
}

void PriorSessionModalView::sync()
{
    const bool shown = m_manager.showPriorDataPrompt();
    setVisible(shown);
    if (!shown)
        return;
    // It is centred, brought above its siblings in the canvas, then given the keyboard.
    place();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void PriorSessionModalView::place()
{
    QWidget* canvas = parentWidget();
    adjustSize();
    // Wrapped labels make the height depend on the width. heightForWidth returns -1 when the
    // layout has no such dependency, and the size hint is used then.
    const int height = heightForWidth(cardWidth) > 0 ? heightForWidth(cardWidth) : sizeHint().height();
    resize(cardWidth, height);
    // On an 800 wide canvas, a 400 wide card lands at x 200. A canvas smaller than the card gives
    // negative offsets, so the card overflows evenly on both sides.
    move((canvas->width() - width()) / 2, (canvas->height() - height) / 2);
}

bool PriorSessionModalView::eventFilter(QObject* watched, QEvent* event)
{
    // Only resizes of the canvas, and only while shown; a hidden card is placed again by sync when
    // it reappears.
    if (watched == parentWidget() && event->type() == QEvent::Resize && !isHidden())
        place();
    // The event is never consumed, so the canvas still handles its own resize.
    return QFrame::eventFilter(watched, event);
}

void PriorSessionModalView::keyPressEvent(QKeyEvent* event)
{
    // Return answers with the default choice; Escape, like every other key, does nothing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // click() emits clicked, so Return takes the same path as pressing Resume.
        m_resume->click();
        return;
    }
    // Accepting every other key, Escape included, keeps it from propagating to the canvas behind
    // the card.
    event->accept();
}

void PriorSessionModalView::askForBackupFile()
{
    // While m_backupPanel is set, a further request opens nothing new.
    if (m_backupPanel)
        return;
    // Parenting to the top-level window lets the window modality below block that window.
    auto* panel = new QFileDialog(window(), QStringLiteral("Backup Previous Tarnwick Session"), AppPaths::homeDirectory());
    // The panel deletes itself once it closes.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setNameFilter(QStringLiteral("JSON files (*.json)"));
    panel->setDefaultSuffix(QStringLiteral("json"));
    // The suggested file name comes from the manager's helper and today's date.
    panel->selectFile(WorkspaceManager::priorSessionBackupFileName(QDate::currentDate()));
    panel->setWindowModality(Qt::WindowModal);
    // A cancelled panel leaves the card up; the state object is reached only while this card lives.
    connect(panel, &QFileDialog::fileSelected, this, [this](const QString& path) {
        // An empty path is passed over, so the manager never receives one.
        if (!path.isEmpty())
            m_manager.completePriorSessionBackup(path);
    });
    m_backupPanel = panel;
    // open() returns at once; the outcome arrives later through fileSelected.
    panel->open();
}
