#pragma once

#include <QString>
#include <QStringList>

// What an operation on several files could not do: one entry per failed step, each naming the
// file and the reason. A status line built from it claims only what is not listed here.
struct FileOutcome
{
    QStringList failures;

    bool succeeded() const { return failures.isEmpty(); }
    void fail(const QString& what) { failures.append(what); }
    QString failureText() const { return failures.join(QStringLiteral("; ")); }
};
