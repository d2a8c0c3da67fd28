#pragma once

#include <QFrame>

class QLabel;
class QPushButton;
class WorkspaceManager;

// A strip along the top of the canvas that tells the user about problems with the application's
// own files: one line per problem, each naming the file, the reason and what was done (kept in
// memory, set aside, not saved). It takes no keyboard focus and blocks nothing; "[ x ]" dismisses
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void place();

    static constexpr int maximumWidth = 760;
    static constexpr int sideInset = 20;
    static constexpr int topInset = 10;

    WorkspaceManager& m_manager;
    QLabel* m_lines;
    QPushButton* m_dismiss;
    int m_dismissedUpTo = 0;
};
