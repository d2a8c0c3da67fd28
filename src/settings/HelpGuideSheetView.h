#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QAbstractButton;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The quick-start guide: a read-only sheet that explains the canvas, tiling and saved layouts, the
// keyboard shortcuts and where the files live. Its only actions close it: "[ × ]" and Escape
// reject, "Done" and Return accept; its presenter lowers the flag either way.
class HelpGuideSheetView : public QDialog
{
    Q_OBJECT

public:
    struct Row
    {
        QString label;         // a tag or the keys of a shortcut
        QString description;
    };

    static constexpr int bodyMaximumHeight = 420;

    // The storage folder is the one the state object writes to, named in the privacy note.
    HelpGuideSheetView(const QString& storageDirectory, QWidget* parent);

    QAbstractButton* closeButton() const { return m_closeButton; }
    QPushButton* doneButton() const { return m_doneButton; }
    QScrollArea* body() const { return m_body; }

    static QList<Row> canvasRows();
    static QList<Row> tilingRows();
    // The keys come from the application's key table, so they are the keys that really work.
    static QList<Row> shortcutRows();
    static QString privacyText(const QString& storageDirectory);
    static QString versionText();
    // A folder as the user knows it: the home folder written "~", always with a trailing "/".
    static QString displayFolder(const QString& path);

private:
    void addHeader(QVBoxLayout* layout);
    QWidget* buildBody(const QString& storageDirectory);
    void addFooter(QVBoxLayout* layout);

    QAbstractButton* m_closeButton = nullptr;
    QPushButton* m_doneButton = nullptr;
    QScrollArea* m_body = nullptr;
};
