#include "InlineRenameField.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QList>
#include <QMouseEvent>
#include <QPointer>

namespace {

// The fields open now, in the order they were opened.
QList<QPointer<InlineRenameField>>& openFields()
{
    static QList<QPointer<InlineRenameField>> fields;
    return fields;
}

bool isPress(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
           || type == QEvent::NonClientAreaMouseButtonPress || type == QEvent::NonClientAreaMouseButtonDblClick
           || type == QEvent::TabletPress || type == QEvent::TouchBegin;
}

// Closing a field changes the width of what it stood in (a title, a tab, a pill), so the widget
// that took the press may have moved under the pointer before the button comes up. The release
// is handed to it where the press was, relative to the widget, so the click still lands on what
// the user aimed at.
class ReleaseAim : public QObject
{
public:
    ReleaseAim(QWidget* receiver, QPoint shift, quint64 pressTime)
        : m_receiver(receiver), m_shift(shift), m_pressTime(pressTime)
    {
        qApp->installEventFilter(this);
    }
    ~ReleaseAim() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the release of this press: a later press means it never came.
        const bool laterPress = event->type() == QEvent::MouseButtonPress
                                && static_cast<QMouseEvent*>(event)->timestamp() != m_pressTime;
        if (!m_receiver || laterPress) {
            deleteLater();
            return false;
        }
        if (m_sending || watched != m_receiver || event->type() != QEvent::MouseButtonRelease)
            return false;
        const auto* release = static_cast<QMouseEvent*>(event);
        QMouseEvent aimed(QEvent::MouseButtonRelease, release->position() + QPointF(m_shift),
                          release->scenePosition(), release->globalPosition(), release->button(),
                          release->buttons(), release->modifiers(), release->pointingDevice());
        m_sending = true;
        QCoreApplication::sendEvent(m_receiver, &aimed);
        m_sending = false;
        deleteLater();
        return true;
    }

private:
    QPointer<QWidget> m_receiver;
    QPoint m_shift;
    quint64 m_pressTime;
    bool m_sending = false;
};

} // namespace

InlineRenameField::InlineRenameField(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    hide();
}

InlineRenameField::~InlineRenameField()
{
    watchPresses(false);
}

void InlineRenameField::open(const QString& text)
{
    setText(text);
    show();
    setFocus(Qt::OtherFocusReason);
    selectAll();
    watchPresses(true);
}

void InlineRenameField::watchPresses(bool watch)
{
    if (watch == m_watching)
        return;
    m_watching = watch;
    QList<QPointer<InlineRenameField>>& fields = openFields();
    fields.removeAll(QPointer<InlineRenameField>(this));
    fields.removeAll(QPointer<InlineRenameField>());
    if (watch) {
        fields.append(this);
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
    }
}

bool InlineRenameField::closeField()
{
    if (isHidden() || m_closing)
        return false;
    m_closing = true;
    watchPresses(false);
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

void InlineRenameField::commitOpenFields()
{
    const QList<QPointer<InlineRenameField>> fields = openFields();
    for (const QPointer<InlineRenameField>& field : fields) {
        if (field)
            field->commit();
    }
}

bool InlineRenameField::ownsWidget(const QObject* object) const
{
    // Parents are followed across windows: the field's context menu is a window of its own.
    for (const QObject* item = object; item; item = item->parent()) {
        if (item == this)
            return true;
    }
    return false;
}

bool InlineRenameField::eventFilter(QObject* watched, QEvent* event)
{
    // A press elsewhere commits first; the press then goes on to do what it does.
    if (!isPress(event->type()) || !watched->isWidgetType() || ownsWidget(watched))
        return false;
    const QPointer<QWidget> receiver = static_cast<QWidget*>(watched);
    const QPoint before = receiver->mapToGlobal(QPoint());
    commit();
    if (!receiver || event->type() != QEvent::MouseButtonPress)
        return false;
    const QPoint shift = receiver->mapToGlobal(QPoint()) - before;
    if (!shift.isNull())
        new ReleaseAim(receiver, shift, static_cast<QMouseEvent*>(event)->timestamp());
    return false;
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
