#pragma once

#include "TerminalSessionInterface.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The problems with the application's own files that the user is shown: a failed save, which
// goes away once a save of that file works again, or a note on what was done instead (a file set
// aside, ids renewed, a backup not written); the terminal side's problems are shown with them.
// A problem is listed once until it goes: the same message for the same file again, or another
// failed save of a file whose failed save is still listed, adds nothing, so a save that keeps
// failing does not repeat itself.
class StorageProblemList : public QObject
{
    Q_OBJECT

public:
    struct Problem
    {
        // Grows with each new problem, so a view can tell new ones.
        int serial = 0;
        QString file;
        QString message;
        // A failed save: ended by the next good save of the file.
        bool clearsWhenSaved = false;
        bool operator==(const Problem&) const = default;
    };

    using QObject::QObject;

    // Lists the problem unless it is listed already. A new one is signalled and written as one
    // line on standard error.
    void report(const QString& file, const QString& message, bool clearsWhenSaved = false);
    // A good save of the file: its failed saves are gone.
    void clear(const QString& file);
    // A problem of the terminal side, listed under its subject. A tab-file problem goes, like a
    // failed save, when the terminal side reports it solved.
    void take(const TerminalSessionInterface::Problem& problem);

    // Oldest first.
    const QList<Problem>& problems() const { return m_problems; }
    // Their messages alone, in the same order.
    QStringList messages() const;

signals:
    void reported(const QString& message);
    void problemsChanged();

private:
    QList<Problem> m_problems;
    int m_serial = 0;
};
