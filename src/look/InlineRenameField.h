#pragma once

#include <QLineEdit>

// The inline rename field of a window title, a tab and a dock pill. While open it holds the
// keyboard: Return, or leaving it for another widget, commits; Escape cancels. A press of the
// mouse anywhere outside it (another window, a tab, a pill, the canvas, a dock button, the menu
// bar) commits it before that press does anything, so a gesture never leaves it open behind the
// window it focused. Closing it never passes the keyboard on to whichever widget happens to come
// next in the focus chain (possibly a terminal of another window): the owner decides where the
// keyboard goes.
class InlineRenameField : public QLineEdit
{
    Q_OBJECT

public:
    explicit InlineRenameField(QWidget* parent = nullptr);
    ~InlineRenameField() override;

    // Shows the field with the text, all selected, and gives it the keyboard.
    void open(const QString& text);
    bool isOpen() const { return !isHidden(); }
    // Close the field and report it; nothing happens when it is not open.
    void commit();
    void cancel();
    // Closes the field without reporting anything: its draft is dropped.
    void discard();

    // Commits every open field; a window-level key runs only after this.
    static void commitOpenFields();

signals:
    void committed(const QString& draft);
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Hides the field; true when it was open.
    bool closeField();
    // True for a widget that is the field, or is owned by it (its own context menu).
    bool ownsWidget(const QObject* object) const;
    void watchPresses(bool watch);

    bool m_closing = false;
    bool m_watching = false;
};
