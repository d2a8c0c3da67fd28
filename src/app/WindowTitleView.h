#pragma once

#include <QColor>
#include <QWidget>

// The title group of a window header: the focus dot (focused window only) and "[ name ]" with
// the running mark. A double click asks for the inline rename; presses pass on to the header so
// the title can be dragged like the rest of it.
class WindowTitleView : public QWidget
{
    Q_OBJECT

public:
    explicit WindowTitleView(QWidget* parent = nullptr);

    void setTitle(const QString& name, bool running, bool focused, const QColor& color);
    QString text() const { return m_text; }
    bool showsDot() const { return m_focused; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString m_text;
    bool m_focused = false;
    QColor m_color;
};
