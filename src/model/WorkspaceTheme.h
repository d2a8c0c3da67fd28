#pragma once

#include "ThemePalette.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The colour theme, stored by its raw name in settings.json.
class WorkspaceTheme
{
public:
    enum Value { cyberCanvas, classicMatrix };

    constexpr WorkspaceTheme(Value value = cyberCanvas) : m_value(value) {}

    // Exact, case-sensitive match of the two raw names; anything else is no theme.
    static std::optional<WorkspaceTheme> fromRawValue(QStringView rawValue);
    static QList<WorkspaceTheme> allCases();

    constexpr Value value() const { return m_value; }
    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString displayName() const;
    QString description() const;
    ThemePalette palette() const;

    constexpr bool operator==(const WorkspaceTheme&) const = default;

private:
    Value m_value;
};

size_t qHash(WorkspaceTheme theme, size_t seed = 0);
