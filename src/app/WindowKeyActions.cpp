#include "WindowKeyActions.h"

#include "InlineRenameField.h"

#include <QApplication>
#include <QKeyEvent>

WindowKeyActions::WindowKeyActions(QWidget* window) : QObject(window), m_window(window)
{
    qApp->installEventFilter(this);
}

WindowKeyActions::~WindowKeyActions()
{
    qApp->removeEventFilter(this);
}

void WindowKeyActions::bind(KeyBindings::Action action, std::function<void()> run)
{
    m_bindings.append({action, std::move(run)});
}

bool WindowKeyActions::isInOurWindow(QObject* receiver) const
{
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!m_window || !widget)
        return false;
    // Sheets, alerts and menus are windows of their own, owned by ours: the keys work in them too.
    const QWidget* ours = m_window->window();
    for (const QWidget* window = widget->window(); window;) {
        if (window == ours)
            return true;
        const QWidget* owner = window->parentWidget();
        window = owner ? owner->window() : nullptr;
    }
    return false;
}

bool WindowKeyActions::eventFilter(QObject* watched, QEvent* event)
{
    const bool override = event->type() == QEvent::ShortcutOverride;
    if ((!override && event->type() != QEvent::KeyPress) || !isInOurWindow(watched))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    for (const auto& [action, run] : std::as_const(m_bindings)) {
        if (!KeyBindings::matches(action, *key))
            continue;
        // Claim the key at the override stage so no other shortcut takes it, act on the press.
        if (override) {
            event->accept();
            return true;
        }
        // An open rename field is committed before the action changes what it belongs to.
        InlineRenameField::commitOpenFields();
        run();
        return true;
    }
    return false;
}
