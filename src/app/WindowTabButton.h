#pragma once

#include "InlineRenameField.h"
#include "TabItem.h"
#include "TextWidthMemo.h"
#include "ThemePalette.h"

#include <QUuid>
#include <QWidget>

class ClickableLabel;
class QPushButton;

// One tab of a window's tab strip: its label (or the inline rename field), and the close control
// when the window has more than one tab. Paints the selected tab's background and border. Given
// less than its natural width, the label's title is cut with "…" while its brackets and running
// mark stay.
class WindowTabButton : public QWidget
{
    Q_OBJECT

public:
    struct Look
    {
        bool active = false;
        bool windowFocused = false;
        bool running = false;
        bool closable = false;
        bool operator==(const Look&) const = default;
    };

    explicit WindowTabButton(QWidget* parent = nullptr);

    void setTab(const TabItem& tab, const Look& look, const ThemePalette& palette);
    QUuid tabId() const { return m_tab.id; }
    // The whole label, and the label as drawn at the current width.
    QString labelText() const;
    QString shownLabelText() const;
    bool hasCloseControl() const;
    QWidget* label() const;
    QWidget* closeControl() const;

    // Shows the rename field with the tab's title, taking the keyboard.
    void startRename();
    bool isRenaming() const;
    // Closes the rename field without committing its draft and without reporting it.
    void dropRename();
    InlineRenameField* renameField() const { return m_renameField; }

    static QString labelText(const QString& title, bool active, bool running);

    QSize sizeHint() const override;
    // The label elided down to "…" between its brackets.
    QSize minimumSizeHint() const override;

signals:
    void clicked(QUuid tabId);
    void doubleClicked(QUuid tabId);
    void closeClicked(QUuid tabId);
    void renameFinished(QUuid tabId, const QString& draft);
    void renameCancelled(QUuid tabId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showLabel();
    // Width of everything but the label: padding, and the close control when shown.
    int chromeWidth() const;
    int textWidth(const QString& text) const;
    void elideLabel();

    TextWidthMemo m_textWidths;
    bool m_hasTab = false;
    TabItem m_tab;
    QString m_labelText;
    Look m_look;
    ThemePalette m_palette;
    ClickableLabel* m_label;
    InlineRenameField* m_renameField;
    QPushButton* m_close;
};
