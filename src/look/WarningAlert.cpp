#include "WarningAlert.h"

QMessageBox* WarningAlert::create(QWidget* parent, const QString& title, const QString& message)
{
    auto* alert = new QMessageBox(parent);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Warning);
    alert->setWindowTitle(QStringLiteral("Tarnwick"));
    alert->setTextFormat(Qt::PlainText);
    alert->setText(title);
    alert->setInformativeText(message);
    return alert;
}
