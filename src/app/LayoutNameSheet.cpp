/*
 * Builds the save or rename sheet: a title, a wrapped prompt only when saving, a name field that
 * starts with the given name selected, and Cancel and confirm buttons wired to reject and accept.
 * The sheet's width is fixed by mode and its height is taken from the layout at that width.
 * Callers read name() once the dialog finishes, and use the static helpers for the offered name
 * and the blank test.
 */
#include "PlainText.h"
#include "PaletteColors.h"
#include "ChromeFonts.h"
#include "LayoutNameSheet.h"

#include "NamedColors.h"
#include "SheetLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr double backgroundWhite = 0.12;
constexpr int spacing = 14;
constexpr int padding = 18;
// The two modes differ in width; the constructor derives the height from whichever applies.
constexpr int saveSheetWidth = 300;
constexpr int renameSheetWidth = 280;

} // namespace

LayoutNameSheet::LayoutNameSheet(Mode mode, const QString& initialName, QWidget* parent)
    : QDialog(parent), m_mode(mode)
{
    const bool saving = mode == Mode::Save;
    setWindowTitle(saving ? QStringLiteral("Save Layout") : QStringLiteral("Rename Layout"));
    SheetLook::setBackground(this, backgroundWhite);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(spacing);
    layout->setContentsMargins(padding, padding, padding, padding);

    m_title = SheetLook::title(saving ? QStringLiteral("SAVE CURRENT LAYOUT") : QStringLiteral("RENAME LAYOUT"),
                               NamedColors::green, this);
    layout->addWidget(m_title);
    if (saving) {
        m_prompt = SheetLook::label(QStringLiteral("Enter a name for your custom window layout:"),
                                    ChromeFonts::proportional(11), toQColor(NamedColors::gray), this);
        // Wrapping makes the layout's height depend on its width, which the fixed size below
        // relies on.
        m_prompt->setWordWrap(true);
        layout->addWidget(m_prompt);
    }

    m_nameField = new QLineEdit(initialName, this);
    m_nameField->setPlaceholderText(QStringLiteral("Layout Name"));
    m_nameField->setFont(ChromeFonts::monospaced(12));
    // With everything selected, the first keystroke replaces the offered name.
    m_nameField->selectAll();
    layout->addWidget(m_nameField);

    auto* buttons = new QHBoxLayout;
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    // Return belongs to the confirming button even while Cancel has the keyboard.
    m_cancelButton->setAutoDefault(false);
    m_confirmButton = new QPushButton(saving ? QStringLiteral("Save Layout") : QStringLiteral("Save"), this);
    m_confirmButton->setDefault(true);
    SheetLook::tint(m_confirmButton, NamedColors::green);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch(1);
    buttons->addWidget(m_confirmButton);
    layout->addLayout(buttons);

    // A fixed width; the height follows the content, the wrapped prompt included.
    const int width = saving ? saveSheetWidth : renameSheetWidth;
    // When the layout reports height-for-width, as the wrapped prompt makes it, the height is
    // measured at the chosen width. In save mode that is 300 less 18 padding on each side, so the
    // prompt wraps within 264. Otherwise the layout's size hint gives the height.
    setFixedSize(width, layout->hasHeightForWidth() ? layout->heightForWidth(width) : layout->sizeHint().height());

    // Both buttons end the dialog through finished; only its result tells the caller which one it
    // was.
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirmButton, &QPushButton::clicked, this, &QDialog::accept);
}

QString LayoutNameSheet::name() const
{
    return m_nameField->text();
}

QString LayoutNameSheet::proposedName(int savedLayoutCount)
{
    // With 2 saved layouts this gives "Setup 3", and with none it gives "Setup 1".
    return QStringLiteral("Setup %1").arg(savedLayoutCount + 1);
}

bool LayoutNameSheet::isBlankName(const QString& name)
{
    // all_of is true for an empty range, so an empty name also counts as blank.
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return c == u'\t' || c.category() == QChar::Separator_Space;
    });
}
