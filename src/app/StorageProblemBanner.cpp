/*
 * Shows the manager's storage problems newer than the last dismissal as a centred, word-wrapped
 * strip near the top of the canvas. sync rebuilds the lines whenever the manager reports a change
 * and after each dismissal, then shows or hides the strip, sizes and raises it, and works out the
 * height it takes. A resize filter on the canvas places the strip again while it shows.
 * takenHeightChanged is emitted only when that height really differs.
 */
#include "StorageProblemBanner.h"

#include "ChromeFonts.h"
#include "NamedColors.h"
#include "PaletteColors.h"
#include "PlainText.h"
#include "WorkspaceManager.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

StorageProblemBanner::StorageProblemBanner(WorkspaceManager& manager, QWidget* canvas)
    : QFrame(canvas), m_manager(manager)
{
    setObjectName(QStringLiteral("storageProblemBanner"));
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral("#storageProblemBanner { background: %1; border: 1px solid %2; border-radius: 6px; }")
                      .arg(toCss(ThemeColor::grey(0.11).withOpacity(0.96)), toCss(NamedColors::orange.withOpacity(0.6))));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(10);

    m_lines = new QLabel(this);
    m_lines->setTextFormat(Qt::PlainText);
    m_lines->setWordWrap(true);
    m_lines->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lines->setFocusPolicy(Qt::NoFocus);
    m_lines->setFont(ChromeFonts::monospaced(11));
    m_lines->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                               .arg(toCss(NamedColors::orange)));
    row->addWidget(m_lines, 1);

    m_dismiss = new QPushButton(QStringLiteral("[ x ]"), this);
    m_dismiss->setFocusPolicy(Qt::NoFocus);
    m_dismiss->setCursor(Qt::PointingHandCursor);
    m_dismiss->setFont(ChromeFonts::monospaced(11, QFont::DemiBold));
    m_dismiss->setToolTip(QStringLiteral("Dismiss"));
    m_dismiss->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; }")
                                 .arg(toCss(NamedColors::white.withOpacity(0.8))));
    row->addWidget(m_dismiss, 0, Qt::AlignTop);
    connect(m_dismiss, &QPushButton::clicked, this, &StorageProblemBanner::dismiss);

    connect(&manager, &WorkspaceManager::storageProblemsChanged, this, &StorageProblemBanner::sync);
    canvas->installEventFilter(this);
    sync();
}

QString StorageProblemBanner::text() const
{
    return isHidden() ? QString() : m_lines->text();
}

void StorageProblemBanner::dismiss()
{
    // Keeps the highest serial now listed; sync then skips every problem at or below it.
    for (const auto& problem : m_manager.storageProblems())
        m_dismissedUpTo = std::max(m_dismissedUpTo, problem.serial);
    sync();
}

void StorageProblemBanner::sync()
{
    QStringList lines;
    for (const auto& problem : m_manager.storageProblems()) {
        if (problem.serial > m_dismissedUpTo)
            lines << QStringLiteral("\u26A0 ") + PlainText::singleLine(problem.message);
    }
    m_lines->setText(lines.join(QLatin1Char('\n')));
    setVisible(!lines.isEmpty());
    // Placed after the new text is set, so the wrapped height is measured for that text; raise
    // keeps the strip above canvas children added since.
    if (!lines.isEmpty()) {
        place();
        raise();
    }
    // Runs after place, so it reads the height just fixed; a hidden strip reports 0.
    updateTakenHeight();
}

int StorageProblemBanner::takenHeight() const
{
    return m_takenHeight;
}

void StorageProblemBanner::updateTakenHeight()
{
    // Margins above and below count too: a 40 px strip with topInset 10 takes 60 px.
    const int taken = isHidden() ? 0 : height() + 2 * topInset;
    // An unchanged height emits nothing, so a resize that keeps the height makes no one lay out
    // again.
    if (taken == m_takenHeight)
        return;
    m_takenHeight = taken;
    emit takenHeightChanged();
}

void StorageProblemBanner::place()
{
    const QWidget* canvas = parentWidget();
    // The canvas width less 20 px a side, capped at 760 and never under 200: a 600 px canvas gives
    // 560, a 1000 px one gives 760, a 150 px one gives 200.
    const int width = std::min(maximumWidth, canvas->width() - 2 * sideInset);
    setFixedWidth(std::max(width, 200));
    // With a word-wrapped label the height depends on the width, so the layout is asked for the
    // height at the width just fixed; otherwise the size hint is used.
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(this->width())
                                                     : sizeHint().height();
    setFixedHeight(height);
    move((canvas->width() - this->width()) / 2, topInset);
}

bool StorageProblemBanner::eventFilter(QObject* watched, QEvent* event)
{
    // Only canvas resizes while the strip shows matter; a hidden strip is placed again by sync
    // when it next appears.
    if (watched == parentWidget() && event->type() == QEvent::Resize && !isHidden()) {
        place();
        updateTakenHeight();
    }
    return QFrame::eventFilter(watched, event);
}
