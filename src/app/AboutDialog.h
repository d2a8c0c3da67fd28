#pragma once

#include <QDialog>

// The about panel: name, version and build, and the open-source parts Tarnwick is built on.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    static inline const QString buildVersion = QStringLiteral("Build 100");

    explicit AboutDialog(QWidget* parent = nullptr);

    static QString creditsText();
};
