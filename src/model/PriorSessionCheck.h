#pragma once

#include <QString>

#include <functional>

class QSettings;

// The question put at start when a session from before is found: resume it, back it up and
// start fresh, or start fresh. Each version asks once: the version whose question was answered
// is kept in the user settings, and a start with nothing to resume counts as answered.
class PriorSessionCheck
{
public:
    static QString answeredVersionKey() { return QStringLiteral("Tarnwick_LastPromptedVersion"); }

    // userDefaults, when given, keeps the answer (tests); without it the real user settings keep
    // it when useUserSettings is true (the default storage folder), and otherwise nothing is
    // asked and nothing is kept.
    PriorSessionCheck(QSettings* userDefaults, bool useUserSettings);

    // True when the user is to be asked: there is something to resume and this version's
    // question was not answered yet. Otherwise this version counts as answered from now on.
    bool needsAnswer(bool somethingToResume);
    // Keeps the answer for this version.
    void storeAnswer();

private:
    // Runs with the settings that keep the answer; does nothing when there are none.
    void withSettings(const std::function<void(QSettings&)>& use) const;

    QSettings* m_userDefaults = nullptr;
    bool m_useUserSettings = false;
};
