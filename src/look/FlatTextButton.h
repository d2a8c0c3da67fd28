#pragma once

#include <QColor>
#include <QPushButton>
#include <QStaticText>

// A button shown as its text alone, in one colour, with no frame or background: the window
// headers' "[ - ]", "[ ^ ]", "[ x ]" and the tabs' "×". It draws the text itself; a style sheet
// would give the same picture at the price of a style-sheet pass per button and frame, which
// adds up over every header while windows glide.
class FlatTextButton : public QPushButton
{
    Q_OBJECT

public:
    FlatTextButton(const QString& text, const QColor& colour, QWidget* parent = nullptr);

    QColor textColour() const { return m_colour; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QColor m_colour;
    // Laid out once and drawn as glyphs on every later frame; a new text or font lays it out again.
    QStaticText m_shownText;
    QString m_laidOutText;
    mutable QString m_measuredText;
    mutable QFont m_measuredFont;
    mutable QSize m_measuredSize;
};
