/*
 * Builds the application's self-deleting plain-text warning box, and the bulleted list of running
 * programs that follows its message.
 */
#include "WarningAlert.h"

#include "PlainText.h"

QMessageBox* WarningAlert::create(QWidget* parent, const QString& title, const QString& message)
{
    auto* alert = new QMessageBox(parent);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Warning);
    alert->setWindowTitle(QStringLiteral("Tarnwick"));
    alert->setTextFormat(Qt::PlainText);
    alert->setText(title);
    alert->setInformativeText(message);
    return alert;
}

QString WarningAlert::runningProgramsNote(QStringList programs)
{
    // Sorting, then dropping duplicates, lists each program once in alphabetical order. For
    // example {"vim", "bash", "vim"} gives "• bash" and then "• vim".
    programs.sort();
    programs.removeDuplicates();
    if (programs.isEmpty())
        return {};
    QStringList lines;
    for (const QString& name : programs)
        lines.append(QStringLiteral("\u2022 ") + PlainText::singleLine(name));
    return QStringLiteral("\n\nStill running in terminal tabs, and ended by this:\n") + lines.join(u'\n');
}
