#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Where the main window goes on its screen: as large as it wants and the screen's free area
// allows, never below its minimum, and with its frame on the screen.
namespace MainWindowPlacement {

inline constexpr QSize preferredSize{1280, 800};
// The window manager's frame is known only once the window is shown; until then a title bar of
// this size is allowed for.
inline constexpr QMargins assumedFrame{0, 32, 0, 0};

// The window's own geometry (frame excluded). Without a position of its own the window is centred
// in the free area; with one, it keeps it as far as the area allows.
QRect fitted(const std::optional<QPoint>& position, QSize wanted, QSize minimum, const QMargins& frame,
             const QRect& available);

} // namespace MainWindowPlacement
