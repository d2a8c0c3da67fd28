#pragma once

#include <QObject>

// The two requests the menu bar sends to the canvas. The menu changes no state itself; the canvas
// listens and opens the sheet, closing the other one.
class MenuCommands : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void openTarnwickSettings();
    void openTarnwickHelp();
};
