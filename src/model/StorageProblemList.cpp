/*
 * Keeps the list of file problems shown to the user and tells listeners whenever it grows or
 * shrinks. report adds an entry unless the same file and message are already listed or, for a
 * failed save, the file already has a failed save listed. clear drops a file's failed saves after
 * a good save. take sends a terminal-side problem to one or the other, depending on whether its
 * message is empty.
 */
#include "StorageProblemList.h"

#include <QDebug>

#include <algorithm>

void StorageProblemList::report(const QString& file, const QString& message, bool clearsWhenSaved)
{
    // A failed save of a file that already has one listed counts as listed even with a new
    // message, so the older message stays.
    const bool listed = std::any_of(m_problems.cbegin(), m_problems.cend(), [&](const Problem& problem) {
        return problem.file == file
               && (problem.message == message || (clearsWhenSaved && problem.clearsWhenSaved));
    });
    if (listed)
        return;
    // Pre-increment: the first problem gets serial 1.
    m_problems.append(Problem{++m_serial, file, message, clearsWhenSaved});
    qWarning().noquote() << "tarnwick:" << message;
    emit reported(message);
    emit problemsChanged();
}

void StorageProblemList::clear(const QString& file)
{
    const auto endedBySave = [&](const Problem& problem) { return problem.file == file && problem.clearsWhenSaved; };
    if (m_problems.removeIf(endedBySave) > 0)
        emit problemsChanged();
}

void StorageProblemList::take(const TerminalSessionInterface::Problem& problem)
{
    // An empty message removes only entries marked clearsWhenSaved, so a ShellStart entry with the
    // same subject stays.
    if (problem.message.isEmpty())
        clear(problem.subject);
    else
        report(problem.subject, problem.message, problem.kind == TerminalSessionInterface::Problem::Kind::TabFiles);
}

QStringList StorageProblemList::messages() const
{
    QStringList messages;
    for (const Problem& problem : m_problems)
        messages << problem.message;
    return messages;
}
