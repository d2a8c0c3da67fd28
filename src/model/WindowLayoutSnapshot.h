#pragma once

#include <QUuid>

#include <optional>

// The remembered frame of one window (by the window's id) in a saved layout or a remembered free
// layout. An absent isMinimized means "leave the window's minimized state as it is" on restore.
struct WindowLayoutSnapshot
{
    QUuid id;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    std::optional<bool> isMinimized;

    bool operator==(const WindowLayoutSnapshot&) const = default;
};
