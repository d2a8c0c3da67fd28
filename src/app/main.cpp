/*
 * Starts the application: raises the descriptor limit, sets the identity Qt uses for settings and
 * the desktop entry, applies the shared look, then hands control to TarnwickApp's run loop.
 */
#include "AppIdentity.h"
#include "ApplicationLook.h"
#include "DescriptorLimit.h"
#include "TarnwickApp.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    // Before any thread starts: every tab holds a few descriptors.
    DescriptorLimit::raiseToHardLimit();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(AppIdentity::organizationName());
    QApplication::setApplicationName(AppIdentity::applicationName());
    QApplication::setApplicationVersion(AppIdentity::version());
    QApplication::setDesktopFileName(QStringLiteral("tarnwick"));
    // The theme's icon wins; the bundled resource is the fallback.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tarnwick"), QIcon(QStringLiteral(":/tarnwick.svg"))));
    ApplicationLook::apply(app);
    return TarnwickApp().run();
}
