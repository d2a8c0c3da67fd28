#include "TerminalContainerView.h"

#include "ClickableTerminalView.h"
#include "TerminalSide.h"

TerminalContainerView::TerminalContainerView(TerminalSide& terminals, const Tab& tab, bool isFocused,
                                             std::function<void()> onFocus, QWidget* parent)
    : QWidget(parent), m_tabId(tab.tabId)
{
    m_view = terminals.getTerminalView(tab.tabId, tab.workingDirectory, tab.historyPath,
                                      tab.enableSyntaxHighlighting, tab.enableAutosuggestions, std::move(onFocus));
    m_view->setShouldFocusOnAttach(isFocused);
    // Reparenting asks for focus on the next turn; by then the view is placed and shown.
    m_view->setParent(this);
    m_view->setGeometry(rect());
    m_view->show();
}

TerminalContainerView::~TerminalContainerView()
{
    detachView();
}

void TerminalContainerView::detachView()
{
    // Only while this host still holds it: another host may already have taken the view over.
    if (!m_view || m_view->parentWidget() != this)
        return;
    // A focused view that is hidden hands the keyboard to the next widget in the chain, a
    // terminal of some other window; the keyboard is given out again only when asked for.
    if (m_view->hasFocus())
        m_view->clearFocus();
    // Hidden before it loses its parent, so it never appears as a window of its own.
    m_view->hide();
    m_view->setParent(nullptr);
}

void TerminalContainerView::updateHost(bool isFocused, std::function<void()> onFocus)
{
    if (!m_view)
        return;
    m_view->setOnUserClick(std::move(onFocus));
    // Only the rule changes: drawing the window again never moves the keyboard. The keyboard
    // moves when focus is asked for (TerminalSessionManager::focusTerminal) or the view is placed.
    m_view->setShouldFocusOnAttach(isFocused);
}

void TerminalContainerView::resizeEvent(QResizeEvent*)
{
    if (m_view && m_view->parentWidget() == this)
        m_view->setGeometry(rect());
}
