#include "InlineRenameField.h"

#include <QFocusEvent>
#include <QKeyEvent>

InlineRenameField::InlineRenameField(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    hide();
}

void InlineRenameField::open(const QString& text)
{
    setText(text);
    show();
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

bool InlineRenameField::closeField()
{
    if (isHidden() || m_closing)
        return false;
    m_closing = true;
    // A focused widget that is hidden hands the keyboard to the next widget in the chain.
    if (hasFocus())
        clearFocus();
    hide();
    m_closing = false;
    return true;
}

void InlineRenameField::commit()
{
    const QString draft = text();
    if (closeField())
        emit committed(draft);
}

void InlineRenameField::cancel()
{
    if (closeField())
        emit cancelled();
}

void InlineRenameField::discard()
{
    closeField();
}

void InlineRenameField::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commit();
        return;
    case Qt::Key_Escape:
        cancel();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void InlineRenameField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Another window coming to the front (a sheet, another application) or the field's own
    // context menu only borrow the keyboard; it comes back to the open field afterwards.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        commit();
}
