#pragma once

#include "ClickableTerminalView.h"
#include "FakeTerminalSessions.h"
#include "TerminalSide.h"

#include <map>
#include <memory>

// The terminal side for view tests: records what the model asks (FakeTerminalSessions) and gives
// every tab a terminal view of its own that runs no shell. Like the real side, it keeps a tab's
// view until the tab is closed, so hosts come and go around the same view.
class FakeTerminalSide : public BasicFakeTerminalSessions<TerminalSide>
{
public:
    // Every view made, by tab; a second view for the same tab would mean a second shell.
    QHash<QUuid, int> viewsMade;

    ClickableTerminalView* getTerminalView(const QUuid& tabId, const QString&, const QString&, bool, bool,
                                           std::function<void()> onFocus) override
    {
        std::unique_ptr<ClickableTerminalView>& view = m_views[tabId];
        if (!view) {
            view = std::make_unique<ClickableTerminalView>();
            ++viewsMade[tabId];
        }
        view->setOnUserClick(std::move(onFocus));
        return view.get();
    }
    QString removeTerminal(QUuid tabId, bool deleteHistory, const std::optional<QString>& historyPath) override
    {
        const QString error = BasicFakeTerminalSessions::removeTerminal(tabId, deleteHistory, historyPath);
        const auto it = m_views.find(tabId);
        if (it != m_views.end()) {
            // As the real side does: out of its window at once, gone on the next turn.
            ClickableTerminalView* view = it->second.release();
            m_views.erase(it);
            view->hide();
            view->setParent(nullptr);
            view->deleteLater();
        }
        return error;
    }
    ClickableTerminalView* terminalView(const QUuid& tabId) const
    {
        const auto it = m_views.find(tabId);
        return it == m_views.end() ? nullptr : it->second.get();
    }

private:
    std::map<QUuid, std::unique_ptr<ClickableTerminalView>> m_views;
};
