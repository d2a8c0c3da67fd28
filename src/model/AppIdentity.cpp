/*
 * Supplies the fixed organisation and application names and the version text built into the
 * program.
 */
#include "AppIdentity.h"

#include "BuildVersion.h"

QString AppIdentity::organizationName()
{
    return QStringLiteral("Tarnwick");
}

QString AppIdentity::applicationName()
{
    return QStringLiteral("Tarnwick");
}

QString AppIdentity::version()
{
    return QString::fromLatin1(BuildVersion::text);
}
