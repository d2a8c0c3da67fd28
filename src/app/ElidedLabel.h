#pragma once

#include <QWidget>

// One line of plain text, right-aligned within a fixed width and cut at the end with an ellipsis
// when it does not fit.
class ElidedLabel : public QWidget
{
    Q_OBJECT

public:
    ElidedLabel(int maximumTextWidth, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setColor(const QColor& color);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_maximumTextWidth;
    QString m_text;
    QColor m_color;
};
