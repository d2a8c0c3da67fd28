#pragma once

#include <QString>

// The names Tarnwick goes by on the desktop and its version, each written in one place: the user
// settings (QSettings) and the data folder are found by these names, so every part that opens
// them asks here.
class AppIdentity
{
public:
    // The organisation and application of the user settings (~/.config/Tarnwick/Tarnwick.conf);
    // the application name also names the data folder under $XDG_DATA_HOME.
    static QString organizationName();
    static QString applicationName();
    // The version the build was made as, from project() in CMakeLists.txt.
    static QString version();
};
