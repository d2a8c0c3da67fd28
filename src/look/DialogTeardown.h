#pragma once

class QDialog;

// Closes a dialog together with every dialog opened over it, innermost first.
//
// A dialog that a library runs with a blocking exec() (the file dialog's own "replace?" and
// "not found" questions) lives on the stack of that exec(). Its owner must not be deleted until
// that exec() has returned: a deferred delete posted from inside the nested event loop runs in
// that same loop and would free the stack object a second time. So each inner dialog is
// rejected, and the next one out is closed only once the inner one has been destroyed (its
// exec() returned, or its own deferred delete ran).
//
// Every dialog of this application deletes itself when closed, and a library's question dies
// with its exec(); an inner dialog that does neither would hold the outer one open.
class DialogTeardown
{
public:
    static void closeInnermostFirst(QDialog* dialog);

    // The open dialog deepest among the ones opened over `dialog`, or null when none is open.
    static QDialog* innermostOpenDialog(QDialog* dialog);
};
