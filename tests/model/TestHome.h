/*
 * Gives one test a throwaway home: construction saves $HOME and $XDG_DATA_HOME, points them into a
 * QTemporaryDir and creates only the storage folder; destruction puts the saved values back. The
 * temporary folder is removed with m_dir when the object dies. The write() and read() helpers do
 * file setup and checks inside it.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

// A temporary home folder and data folder for one test: $HOME and $XDG_DATA_HOME point into it
// while the object lives, so nothing touches the real user's files.
class TestHome
{
public:
    // The old values are read in the initializer list, before the body overwrites them. m_dir is
    // declared first, so it exists before home() is used.
    TestHome()
        : m_oldHome(qgetenv("HOME")), m_oldDataHome(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("HOME", QFile::encodeName(home()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path() + "/data"));
        QDir().mkpath(storage());
    }
    ~TestHome()
    {
        qputenv("HOME", m_oldHome);
        // qgetenv returns an empty array both for an unset variable and for one set to empty, so
        // either case ends up unset.
        if (m_oldDataHome.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_oldDataHome);
    }
    // Copying is deleted so that only one object restores the environment.
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    QString home() const { return m_dir.path() + "/home"; }
    QString storage() const { return m_dir.path() + "/storage"; }
    QString historyFolder() const { return home() + "/.tarnwick/history"; }

    void write(const QString& path, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // If the file cannot be opened, nothing is written; the parent folders are made first.
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        // An unreadable or missing file reads as an empty array, the same as an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    QByteArray m_oldDataHome;
};
