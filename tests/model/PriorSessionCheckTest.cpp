/*
 * Tests of PriorSessionCheck, the once-per-version question about resuming a session, with the
 * QSettings user scope pointed at a fresh temporary folder in init. eachVersionAsksOnce drives a
 * check over an INI file and reads the stored version back through a second QSettings, so what is
 * on disk is checked and not only the cached value. theUserSettingsKeepTheAnswerOnlyWhenAsked
 * passes no QSettings and checks whether the user settings file appears.
 */
#include "AppIdentity.h"
#include "PriorSessionCheck.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The existing-session question on its own: when it is asked, what counts as answered, and
// which settings keep the answer.
class PriorSessionCheckTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_folder;

    // The path native user settings for this organization and application take under the temporary
    // folder, as an INI file ending in .conf.
    QString userSettingsFile() const
    {
        return m_folder->path() + "/" + AppIdentity::organizationName() + "/" + AppIdentity::applicationName()
               + ".conf";
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        // The user settings of this process live in the temporary folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder->path());
    }
    void cleanup() { m_folder.reset(); }

    void eachVersionAsksOnce_data()
    {
        const QString current = AppIdentity::version();
        QTest::addColumn<bool>("somethingToResume");
        QTest::addColumn<QString>("stored");   // empty: never answered
        QTest::addColumn<bool>("asks");
        QTest::addColumn<QString>("storedAfter");
        QTest::newRow("a session, never answered") << true << "" << true << "";
        // An older stored version still asks, and it is left as it was until storeAnswer.
        QTest::newRow("a session, answered for an older version") << true << "0.9" << true << "0.9";
        QTest::newRow("a session, answered for this version") << true << current << false << current;
        // With nothing to resume the question is skipped, and the current version is stored as if
        // answered.
        QTest::newRow("nothing to resume counts as answered") << false << "" << false << current;
        QTest::newRow("nothing to resume, older answer") << false << "0.9" << false << current;
    }

    void eachVersionAsksOnce()
    {
        QFETCH(bool, somethingToResume);
        QFETCH(QString, stored);
        QFETCH(bool, asks);
        QFETCH(QString, storedAfter);
        QSettings settings(m_folder->path() + "/defaults.ini", QSettings::IniFormat);
        if (!stored.isEmpty())
            settings.setValue(PriorSessionCheck::answeredVersionKey(), stored);
        PriorSessionCheck check(&settings, true);
        QCOMPARE(check.needsAnswer(somethingToResume), asks);
        QCOMPARE(settings.value(PriorSessionCheck::answeredVersionKey()).toString(), storedAfter);
        // Kept on disk at once: a crash right after the answer does not ask again.
        QSettings reread(m_folder->path() + "/defaults.ini", QSettings::IniFormat);
        QCOMPARE(reread.value(PriorSessionCheck::answeredVersionKey()).toString(), storedAfter);

        // storeAnswer writes the current version, after which the check no longer asks even with
        // something to resume.
        check.storeAnswer();
        QCOMPARE(settings.value(PriorSessionCheck::answeredVersionKey()).toString(), AppIdentity::version());
        QVERIFY(!check.needsAnswer(true));
        // With explicit settings given, the user settings file is never created.
        QVERIFY(!QFile::exists(userSettingsFile()));
    }

    void theUserSettingsKeepTheAnswerOnlyWhenAsked()
    {
        // With no settings and false, the check never asks, and storeAnswer writes nowhere.
        PriorSessionCheck elsewhere(nullptr, false);
        QVERIFY(!elsewhere.needsAnswer(true));
        elsewhere.storeAnswer();
        QVERIFY(!QFile::exists(userSettingsFile()));

        // With no settings and true, the answer goes to the user settings file, read back here as
        // INI from the temporary folder.
        PriorSessionCheck userSettings(nullptr, true);
        QVERIFY(userSettings.needsAnswer(true));
        userSettings.storeAnswer();
        QVERIFY(!userSettings.needsAnswer(true));
        QSettings kept(userSettingsFile(), QSettings::IniFormat);
        QCOMPARE(kept.value(PriorSessionCheck::answeredVersionKey()).toString(), AppIdentity::version());
    }
};

QTEST_GUILESS_MAIN(PriorSessionCheckTest)
#include "PriorSessionCheckTest.moc"
