#include "OperationChanges.h"

#include <utility>

OperationChanges::Scope::~Scope()
{
    if (--m_changes.m_depth == 0)
        m_changes.handOverNow();
}

void OperationChanges::add(quint32 changes)
{
    m_pending |= changes;
    if (m_depth == 0)
        handOverNow();
}

void OperationChanges::handOverNow()
{
    // Taken first: a listener may start another operation, which hands over its own changes.
    const quint32 changes = std::exchange(m_pending, 0);
    if (changes != 0)
        m_handOver(changes);
}
