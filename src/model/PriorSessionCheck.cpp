/*
 * Decides whether to ask about resuming an earlier session, keyed to the application version.
 * needsAnswer compares the stored version with the current one and, whenever it decides not to
 * ask, stores the current version at once. storeAnswer records it after the user answered.
 */
#include "PriorSessionCheck.h"

#include "AppIdentity.h"

#include <QSettings>

PriorSessionCheck::PriorSessionCheck(QSettings* userDefaults, bool useUserSettings)
    : m_userDefaults(userDefaults), m_useUserSettings(useUserSettings)
{
}

bool PriorSessionCheck::needsAnswer(bool somethingToResume)
{
    bool ask = false;
    withSettings([&](QSettings& settings) {
        const QVariant answered = settings.value(answeredVersionKey());
        const bool answeredThisVersion = answered.isValid() && answered.toString() == AppIdentity::version();
        ask = somethingToResume && !answeredThisVersion;
    });
    // Storing here means a later start of the same version asks nothing, even if there is then
    // something to resume.
    if (!ask)
        storeAnswer();
    return ask;
}

void PriorSessionCheck::storeAnswer()
{
    withSettings([](QSettings& settings) {
        settings.setValue(answeredVersionKey(), AppIdentity::version());
        settings.sync();
    });
}

void PriorSessionCheck::withSettings(const std::function<void(QSettings&)>& use) const
{
    // Injected settings take precedence; with neither, use never runs, so needsAnswer returns
    // false and nothing is stored.
    if (m_userDefaults) {
        use(*m_userDefaults);
    } else if (m_useUserSettings) {
        QSettings userSettings(AppIdentity::organizationName(), AppIdentity::applicationName());
        use(userSettings);
    }
}
