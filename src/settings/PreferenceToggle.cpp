#include "PlainText.h"
#include "PaletteColors.h"
#include "ChromeFonts.h"
#include "PreferenceToggle.h"

#include "PreferencesStyle.h"

#include <QCheckBox>
#include <QLabel>
#include <QPalette>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

PreferenceToggle::PreferenceToggle(const QString& title, const QString& subtitle, const Look& look, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(look.spacing);

    m_checkBox = new QCheckBox(PlainText::buttonText(title), this);
    m_checkBox->setFont(ChromeFonts::monospaced(look.titlePixelSize, QFont::Medium));
    m_checkBox->setStyleSheet(QStringLiteral("QCheckBox { color: %1; }").arg(toCss(NamedColors::white)));
    // The style draws the box's outline a shade darker than the window colour and fills it with
    // the base colour: on the dark sheet an unchecked box would all but vanish. A light window
    // colour gives an outline that stands out at more than 3:1, over a faintly lighter fill.
    QPalette boxPalette = m_checkBox->palette();
    boxPalette.setColor(QPalette::Window, toQColor(ThemeColor::grey(0.72)));
    boxPalette.setColor(QPalette::Base, toQColor(ThemeColor::grey(0.16)));
    m_checkBox->setPalette(boxPalette);
    layout->addWidget(m_checkBox);

    m_subtitle = new QLabel(subtitle, this);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    m_subtitle->setFont(ChromeFonts::proportional(10));
    m_subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(toCss(NamedColors::gray)));
    // The subtitle lines up with the title, not with the box.
    const int indent = style()->pixelMetric(QStyle::PM_IndicatorWidth)
                       + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    m_subtitle->setContentsMargins(indent, 0, 0, 0);
    layout->addWidget(m_subtitle);

    connect(m_checkBox, &QCheckBox::clicked, this, &PreferenceToggle::toggledByUser);
}

bool PreferenceToggle::isChecked() const
{
    return m_checkBox->isChecked();
}

void PreferenceToggle::showValue(bool checked)
{
    const QSignalBlocker blocker(m_checkBox);
    m_checkBox->setChecked(checked);
}
