#pragma once

#include "ClickableTerminalView.h"
#include "Terminal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>

#include <unistd.h>

// Typing into a tab's terminal view and reading back what the shell did: its screen (the
// emulator core's lines) or a file a command wrote.
namespace ShellSession {

inline void type(TerminalView* view, const QString& command)
{
    QTest::keyClicks(view, command);
    QTest::keyClick(view, Qt::Key_Return);
}

inline QString screenText(const TerminalView* view)
{
    const tarnwick::vt::Terminal& terminal = view->terminal();
    QString text;
    for (int y = -terminal.scrollbackLines(); y < terminal.rows(); ++y) {
        // A soft-wrapped line continues on the next row: one logical line, as a reader sees it.
        const tarnwick::vt::LineView line = terminal.line(y);
        text += QString::fromStdString(line.text(0, -1, line.wrapped()));
        if (!line.wrapped())
            text += QLatin1Char('\n');
    }
    return text;
}

inline bool waitForScreen(const TerminalView* view, const QString& marker, int timeoutMs = 5000)
{
    return QTest::qWaitFor([&] { return screenText(view).contains(marker); }, timeoutMs);
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Waits until the file holds a line "END" and returns what came before it. Without that line in
// time, the answer says so in front of what the file held, so the caller's comparison fails and
// shows both.
inline QByteArray waitForFile(const QString& path, int timeoutMs = 5000)
{
    const bool ended = QTest::qWaitFor([&] { return readFile(path).contains("END\n"); }, timeoutMs);
    const QByteArray content = readFile(path);
    if (!ended)
        return "(no END line within " + QByteArray::number(timeoutMs) + " ms) " + content;
    return content.left(content.indexOf("END\n"));
}

// Child processes of this test, zombies included: none once every shell it started was reaped.
inline int childProcessCount()
{
    const QByteArray self = QByteArray::number(::getpid());
    int children = 0;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray stat = readFile(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        // The name in parentheses may hold spaces; the state and the parent's pid follow it.
        const qsizetype nameEnd = stat.lastIndexOf(')');
        const QList<QByteArray> fields = nameEnd < 0 ? QList<QByteArray>() : stat.mid(nameEnd + 2).split(' ');
        if (fields.size() > 1 && fields[1] == self)
            ++children;
    }
    return children;
}

// After the tabs were removed: their views are deleted (deleteLater) and every shell is reaped,
// so nothing of one test runs on into the next.
inline bool waitForShellsToEnd(int timeoutMs = 5000)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return QTest::qWaitFor([] { return childProcessCount() == 0; }, timeoutMs);
}

} // namespace ShellSession
