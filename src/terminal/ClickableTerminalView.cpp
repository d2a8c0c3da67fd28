#include "ClickableTerminalView.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

ClickableTerminalView::ClickableTerminalView(QWidget* parent) : TerminalView(parent) {}

bool ClickableTerminalView::isInWindow() const
{
    // A detached view has no parent; it is never a window of its own.
    return parentWidget() != nullptr;
}

bool ClickableTerminalView::hasModalDialogOver(const QWidget* window)
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    if (modal->windowModality() == Qt::ApplicationModal)
        return true;
    for (const QWidget* owner = modal->parentWidget(); owner; owner = owner->parentWidget()) {
        if (owner->window() == window)
            return true;
    }
    return false;
}

bool ClickableTerminalView::textFieldHoldsKeyboard()
{
    // An open text field (a rename field, a sheet's name) owns the keyboard until it is committed
    // or cancelled; its owner hands the keyboard back when it closes.
    const auto* field = qobject_cast<const QLineEdit*>(QApplication::focusWidget());
    return field && field->isVisible() && field->isEnabled() && !field->isReadOnly();
}

void ClickableTerminalView::requestFocusIfNeeded()
{
    if (!m_shouldFocusOnAttach || !isInWindow())
        return;
    QPointer<ClickableTerminalView> view(this);
    QPointer<QWidget> window(this->window());
    QTimer::singleShot(0, this, [view, window] {
        // Anything may have changed since: the tab switched, a dialog opened, the view moved.
        if (!view || !window || !view->isInWindow() || view->window() != window)
            return;
        if (!view->m_shouldFocusOnAttach || hasModalDialogOver(window))
            return;
        // A hidden view (its window minimized, its tab not shown) never holds the keyboard.
        if (!view->isVisible() || textFieldHoldsKeyboard())
            return;
        if (!view->hasFocus())
            view->setFocus(Qt::OtherFocusReason);
    });
}

bool ClickableTerminalView::event(QEvent* event)
{
    const bool handled = TerminalView::event(event);
    if (event->type() == QEvent::ParentChange)
        requestFocusIfNeeded();
    return handled;
}

void ClickableTerminalView::runOnUserClick()
{
    // Run from a copy: the action focuses a window, whose frame then hands this view a new action,
    // and the one still running must not be destroyed under itself.
    if (const std::function<void()> action = m_onUserClick)
        action();
}

void ClickableTerminalView::mousePressEvent(QMouseEvent* event)
{
    runOnUserClick();
    TerminalView::mousePressEvent(event);
}

void ClickableTerminalView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is a press too.
    runOnUserClick();
    TerminalView::mouseDoubleClickEvent(event);
}
