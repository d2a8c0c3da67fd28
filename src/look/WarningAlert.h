#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

// The application's warning alerts (close, import, wipe, quit): one look for all of them.
class WarningAlert
{
public:
    // A window-modal-ready warning that deletes itself when closed. Title and message are plain
    // text: they carry names users and programs chose, never markup.
    static QMessageBox* create(QWidget* parent, const QString& title, const QString& message);
    // A paragraph naming the programs an answer would end, to follow an alert's message; empty
    // when none runs. Such an alert answers Cancel to Return.
    static QString runningProgramsNote(QStringList programs);
};
