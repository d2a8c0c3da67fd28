#include "WindowTabButton.h"

#include "ChromeFonts.h"
#include "PlainText.h"
#include "ClickableLabel.h"
#include "InlineRenameField.h"
#include "NamedColors.h"
#include "PaletteColors.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

WindowTabButton::WindowTabButton(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(3);

    m_label = new ClickableLabel(this);
    m_label->setFont(ChromeFonts::monospaced(11));
    layout->addWidget(m_label);

    m_renameField = new InlineRenameField(this);
    m_renameField->setPlaceholderText(QStringLiteral("Tab"));
    m_renameField->setFont(ChromeFonts::monospaced(11));
    m_renameField->setFixedWidth(70);
    m_renameField->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(toCss(NamedColors::white)));
    layout->addWidget(m_renameField);

    m_close = new QPushButton(QStringLiteral("\u00D7"), this);
    m_close->setFlat(true);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setToolTip(QStringLiteral("Close tab"));
    m_close->setFont(ChromeFonts::monospaced(10, QFont::Bold));
    // A shade stronger than a faint grey: it has to stand 3:1 from the lightest header and the
    // selected tab's background.
    m_close->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0;"
                                          " color: %1; }").arg(toCss(NamedColors::gray.withOpacity(0.85))));
    layout->addWidget(m_close);

    connect(m_label, &ClickableLabel::clicked, this, [this] { emit clicked(m_tab.id); });
    connect(m_label, &ClickableLabel::doubleClicked, this, [this] { emit doubleClicked(m_tab.id); });
    connect(m_close, &QPushButton::clicked, this, [this] { emit closeClicked(m_tab.id); });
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
    const QString mark = running ? QStringLiteral("*") : QString();
    return active ? QStringLiteral("[") + title + mark + QStringLiteral("]")
                  : QStringLiteral(" ") + title + mark + QStringLiteral(" ");
}

QString WindowTabButton::labelText() const
{
    return m_label->text();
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
    m_tab = tab;
    m_look = look;
    m_palette = palette;
    m_label->setText(labelText(PlainText::singleLine(tab.title), look.active, look.running));
    QFont font = ChromeFonts::monospaced(11, look.active ? QFont::DemiBold : QFont::Normal);
    m_label->setFont(font);
    // Unselected labels are dimmed, but stay 3:1 from every header background.
    const ThemeColor colour = !look.active         ? NamedColors::gray.withOpacity(0.8)
                              : look.windowFocused ? NamedColors::white
                                                   : NamedColors::gray;
    m_label->setStyleSheet(QStringLiteral("color: %1;").arg(toCss(colour)));
    m_close->setVisible(look.closable);
    update();
}

void WindowTabButton::startRename()
{
    m_label->hide();
    m_renameField->open(m_tab.title);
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
}

void WindowTabButton::paintEvent(QPaintEvent*)
{
    if (!m_look.active)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.fillPath(shape, toQColor(m_palette.activeTabBackground));
    if (m_look.windowFocused) {
        painter.setPen(QPen(toQColor(m_palette.activeTabBorder), 1));
        painter.drawPath(shape);
    }
}
