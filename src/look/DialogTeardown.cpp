#include "DialogTeardown.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

QDialog* DialogTeardown::innermostOpenDialog(QDialog* dialog)
{
    // Dialogs may hang below plain widgets of the outer one, so all descendants are searched.
    for (QDialog* inner : dialog->findChildren<QDialog*>()) {
        if (inner->isVisible() && !innermostOpenDialog(inner))
            return inner;
    }
    return nullptr;
}

void DialogTeardown::closeInnermostFirst(QDialog* dialog)
{
    if (!dialog)
        return;
    QDialog* inner = innermostOpenDialog(dialog);
    if (!inner) {
        dialog->reject();
        return;
    }
    QPointer<QDialog> outer(dialog);
    QObject::connect(inner, &QObject::destroyed, dialog, [outer] {
        // The inner dialog is destroyed at the end of its exec() or of its deferred delete; the
        // next step waits for the loop that ran it to go on.
        QTimer::singleShot(0, outer, [outer] { closeInnermostFirst(outer); });
    });
    inner->reject();
}
