#pragma once

#include <QFrame>

class QLabel;
class QPushButton;
class WorkspaceManager;

// A strip along the top of the canvas that tells the user about problems with the application's
// own files: one line per problem, each naming the file, the reason and what was done (kept in
// memory, set aside, not saved). The canvas moves its windows below it, so it hides none of their
// headers. It takes no keyboard focus and blocks nothing; "[ x ]" dismisses
// the lines shown, and only a new problem brings the strip back. A failed save that recovers
// leaves it by itself.
class StorageProblemBanner : public QFrame
{
    Q_OBJECT

public:
    StorageProblemBanner(WorkspaceManager& manager, QWidget* canvas);

    // The text shown, one problem per line; empty while hidden.
    QString text() const;
    void dismiss();
    // The height the strip takes from the top of the canvas, its margins included; 0 while hidden.
    int takenHeight() const;

signals:
    // The strip appeared, went or changed its height.
    void takenHeightChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void place();
    void updateTakenHeight();

    static constexpr int maximumWidth = 760;
    static constexpr int sideInset = 20;
    static constexpr int topInset = 10;

    WorkspaceManager& m_manager;
    QLabel* m_lines;
    QPushButton* m_dismiss;
    int m_dismissedUpTo = 0;
    int m_takenHeight = 0;
};
