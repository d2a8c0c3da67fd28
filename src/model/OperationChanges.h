#pragma once

#include <QtGlobal>

#include <functional>

// The changes an operation makes, handed over once, when it ends, so listeners see each
// operation as one change however many steps it took. Operations may call one another: only the
// end of the outermost one hands over. A change made outside any operation is handed over at
// once, and nothing is handed over when nothing changed.
class OperationChanges
{
public:
    // changes: the bits of every change since the last hand-over.
    using HandOver = std::function<void(quint32 changes)>;

    explicit OperationChanges(HandOver handOver) : m_handOver(std::move(handOver)) {}

    // Held for the length of an operation.
    class Scope
    {
    public:
        explicit Scope(OperationChanges& changes) : m_changes(changes) { ++m_changes.m_depth; }
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        OperationChanges& m_changes;
    };

    void add(quint32 changes);
    // Hands over what the operation under way changed so far, before it goes on.
    void handOverNow();

private:
    HandOver m_handOver;
    int m_depth = 0;
    quint32 m_pending = 0;
};
