#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;

// One checkbox of the preferences sheet: a title next to the box and a smaller subtitle under it.
class PreferenceToggle : public QWidget
{
    Q_OBJECT

public:
    struct Look
    {
        int titlePixelSize = 12;
        int spacing = 2;
    };

    PreferenceToggle(const QString& title, const QString& subtitle, const Look& look, QWidget* parent = nullptr);

    QCheckBox* checkBox() const { return m_checkBox; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    bool isChecked() const;
    // Shows a value that changed elsewhere without reporting it back as a click.
    void showValue(bool checked);

signals:
    void toggledByUser(bool checked);

private:
    QCheckBox* m_checkBox;
    QLabel* m_subtitle;
};
