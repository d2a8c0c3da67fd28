#pragma once

#include <QLineEdit>

// The inline rename field of a window title, a tab and a dock pill. While open it holds the
// keyboard: Return, or leaving it for another widget, commits; Escape cancels. Closing it never
// passes the keyboard on to whichever widget happens to come next in the focus chain (possibly a
// terminal of another window): the owner decides where the keyboard goes.
class InlineRenameField : public QLineEdit
{
    Q_OBJECT

public:
    explicit InlineRenameField(QWidget* parent = nullptr);

    // Shows the field with the text, all selected, and gives it the keyboard.
    void open(const QString& text);
    bool isOpen() const { return !isHidden(); }
    // Close the field and report it; nothing happens when it is not open.
    void commit();
    void cancel();
    // Closes the field without reporting anything: its draft is dropped.
    void discard();

signals:
    void committed(const QString& draft);
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Hides the field; true when it was open.
    bool closeField();

    bool m_closing = false;
};
