#include "AboutDialog.h"

#include "AppIdentity.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Tarnwick"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 20, 28, 16);
    layout->setSpacing(8);

    const auto addLabel = [&](const QString& text, int pixelSize, bool bold, const QString& colour) {
        auto* label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        QFont font = label->font();
        font.setPixelSize(pixelSize);
        font.setBold(bold);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
        layout->addWidget(label);
        return label;
    };
    if (!QApplication::windowIcon().isNull()) {
        auto* icon = new QLabel(this);
        icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
        icon->setAlignment(Qt::AlignCenter);
        layout->addWidget(icon);
    }
    addLabel(QStringLiteral("Tarnwick"), 16, true, QStringLiteral("#FFFFFF"));
    addLabel(QStringLiteral("Version %1 (%2)").arg(AppIdentity::version(), buildVersion), 11, false,
             QStringLiteral("#8E8E93"));
    // The credits: a heading line and one line of entries, 3 pixels apart, each on one line so
    // no name is ever broken at its hyphens; the dialog grows to the longer line.
    auto* credits = new QVBoxLayout;
    credits->setSpacing(3);
    layout->addSpacing(4);
    for (const QString& line : creditsText().split(u'\n')) {
        QLabel* label = addLabel(line, 11, false, QStringLiteral("#8E8E93"));
        layout->removeWidget(label);
        credits->addWidget(label);
    }
    layout->addLayout(credits);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The style's stock icon is a black cross, unreadable on the dark button: the word says it.
    buttons->button(QDialogButtonBox::Close)->setIcon(QIcon());
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString AboutDialog::creditsText()
{
    return QStringLiteral("Open Source Foundations:\n"
                          "Tarnwick terminal core (part of Tarnwick)"
                          " \u2022 zsh-syntax-highlighting (BSD-3) \u2022 zsh-autosuggestions (MIT)");
}
