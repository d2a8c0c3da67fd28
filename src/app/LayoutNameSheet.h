#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// The small sheet that names a saved layout, either when the current arrangement is saved or when
// a saved layout is renamed. It only collects the name; its presenter decides what to do with it.
// Return presses the confirming button and Escape cancels, as in every sheet.
class LayoutNameSheet : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { Save, Rename };

    LayoutNameSheet(Mode mode, const QString& initialName, QWidget* parent);

    Mode mode() const { return m_mode; }
    // The name as typed, spaces included.
    QString name() const;
    QLineEdit* nameField() const { return m_nameField; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* confirmButton() const { return m_confirmButton; }
    QLabel* titleLabel() const { return m_title; }
    // The prompt line; the rename sheet has none.
    QLabel* promptLabel() const { return m_prompt; }

    // The name offered when saving: a count, not a search for a free name.
    static QString proposedName(int savedLayoutCount);
    // True when the name holds nothing but space separators and tabs. Line breaks count as text.
    static bool isBlankName(const QString& name);

private:
    Mode m_mode;
    QLabel* m_title = nullptr;
    QLabel* m_prompt = nullptr;
    QLineEdit* m_nameField = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_confirmButton = nullptr;
};
