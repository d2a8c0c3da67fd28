#pragma once

#include "TextWidthMemo.h"

#include <QColor>
#include <QWidget>

// The title group of a window header: the focus dot (focused window only) and "[ name ]" with
// the running mark. Given less than its natural width, the name is cut with "…" while the dot,
// the brackets and the mark stay. A double click asks for the inline rename; presses pass on to the header so
// the title can be dragged like the rest of it.
class WindowTitleView : public QWidget
{
    Q_OBJECT

public:
    explicit WindowTitleView(QWidget* parent = nullptr);

    void setTitle(const QString& name, bool running, bool focused, const QColor& color);
    QString text() const { return m_text; }
    // The title as drawn at the current width.
    QString shownText() const;
    bool showsDot() const { return m_focused; }
    QSize sizeHint() const override;
    // The dot and "[ … ]": the narrowest the title gets.
    QSize minimumSizeHint() const override;

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int dotWidth() const;

    QString m_name;
    QString m_mark;
    QString m_text;
    TextWidthMemo m_textWidths;
    bool m_focused = false;
    QColor m_color;
};
