#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGHUP into a Qt signal on the main thread (through a self-pipe), so a
// logout or `kill` ends the application in order: state saved, shells hung up.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void terminationRequested(int signalNumber);

private:
    void readPendingSignal();

    QSocketNotifier* m_notifier = nullptr;
};
