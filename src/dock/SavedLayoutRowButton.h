#pragma once

#include "SavedLayout.h"
#include "ThemeColor.h"

#include <QWidget>

class QPushButton;

// One saved layout in the tile pad: its name applies the layout on a click; while the pointer is
// over the row, two small buttons rename and delete it.
class SavedLayoutRowButton : public QWidget
{
    Q_OBJECT

public:
    explicit SavedLayoutRowButton(QWidget* parent = nullptr);

    void setSavedLayout(const SavedLayout& layout);
    const SavedLayout& savedLayout() const { return m_layout; }
    bool isHovered() const { return m_hovered; }
    // The name as drawn: one line, cut with an ellipsis when the row is too narrow.
    QString shownName() const;
    QRect nameArea() const;
    QPushButton* renameButton() const { return m_rename; }
    QPushButton* deleteButton() const { return m_delete; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void applyClicked();
    void renameClicked();
    void deleteClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct SmallLook
    {
        ThemeColor text;
        ThemeColor fill;
    };
    QPushButton* makeSmallButton(const QString& text, const QString& font, const SmallLook& resting,
                                 const SmallLook& hovered, const QString& tooltip);
    void setHovered(bool hovered);
    void placeButtons();
    QFont nameFont() const;

    SavedLayout m_layout;
    bool m_hovered = false;
    bool m_pressed = false;
    QPushButton* m_rename;
    QPushButton* m_delete;
};
