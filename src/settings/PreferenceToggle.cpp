#include "PlainText.h"
#include "PaletteColors.h"
#include "ChromeFonts.h"
#include "PreferenceToggle.h"

#include "PreferencesStyle.h"

#include <QCheckBox>
#include <QLabel>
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
