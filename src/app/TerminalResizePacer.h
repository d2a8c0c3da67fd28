#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

// Gives windows' terminals their new sizes a few at a time. At the end of a glide every window
// takes its terminal's new size in the same turn, and each resize rewraps a screen and tells the
// program; twenty of them at once hold the canvas still for a frame or two. The pacer runs the
// resizes in the order asked, as many as fit in a short budget per turn of the event loop, so
// frames are drawn between them.
class TerminalResizePacer : public QObject
{
    Q_OBJECT

public:
    explicit TerminalResizePacer(QObject* parent = nullptr);

    // Runs `resize` in a coming turn, unless `owner` is gone by then. A second request of the
    // same owner replaces the first and keeps its place.
    void request(QObject* owner, std::function<void()> resize);
    bool isPending(const QObject* owner) const;

    // The time the resizes of one turn may take; the first always runs.
    static constexpr int budgetMs = 6;

private:
    struct Request
    {
        QPointer<QObject> owner;
        std::function<void()> resize;
    };

    void runSome();

    QList<Request> m_requests;
    QTimer m_turn;
};
