#pragma once

#include "Pty.h"

#include <QByteArray>
#include <QObject>
#include <QTest>

// Collects everything a Pty prints, so tests can wait for a marker.
class PtyOutput : public QObject {
public:
    explicit PtyOutput(Pty *pty)
    {
        connect(pty, &Pty::outputReceived, this, [this](const QByteArray &bytes) { text += bytes; });
    }

    // Waits until the output holds the marker after position `from`.
    bool waitFor(const QByteArray &marker, int timeoutMs = 5000, qsizetype from = 0)
    {
        return QTest::qWaitFor([&] { return text.indexOf(marker, from) >= 0; }, timeoutMs);
    }

    QByteArray text;
};
