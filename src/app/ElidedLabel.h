#pragma once

#include "TextWidthMemo.h"

#include <QWidget>

// One line of plain text, as wide as the text up to a maximum, right-aligned and cut at the end
// with an ellipsis when it is given less room than it needs.
class ElidedLabel : public QWidget
{
    Q_OBJECT

public:
    ElidedLabel(int maximumTextWidth, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    // The text as drawn at the current width.
    QString shownText() const;
    void setColor(const QColor& color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_maximumTextWidth;
    QString m_text;
    TextWidthMemo m_textWidths;
    QColor m_color;
};
