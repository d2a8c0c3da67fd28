#pragma once

#include "ThemeColor.h"

#include <array>

// The colours and measures of one theme: chrome colours for the canvas, windows, tabs, dock and
// font overlay, two measures in points, and the four colours every terminal gets.
struct ThemePalette
{
    ThemeColor canvasBackground;
    ThemeColor canvasDotColor;
    double canvasDotStep = 0;
    ThemeColor windowBackground;
    double windowCornerRadius = 0;
    ThemeColor headerFocusedBackground;
    ThemeColor headerUnfocusedBackground;
    ThemeColor headerFocusedDivider;
    ThemeColor headerUnfocusedDivider;
    ThemeColor windowFocusedBorder;
    ThemeColor windowUnfocusedBorder;
    ThemeColor windowFocusedShadow;
    ThemeColor focusedTitleColor;
    ThemeColor unfocusedTitleColor;
    ThemeColor activeTabBackground;
    ThemeColor activeTabBorder;
    ThemeColor dockBackground;
    ThemeColor dockTopBorder;
    ThemeColor dockFocusedPillBg;
    ThemeColor dockFocusedPillBorder;
    ThemeColor dockInactivePillBg;
    ThemeColor hudBackground;
    ThemeColor hudBorder;
    ThemeColor hudHoverBorder;
    ThemeColor hudButtonColor;
    ThemeColor hudValueColor;
    ThemeColor accentCyan;
    ThemeColor accentEmerald;
    // The four colours handed to every terminal view.
    ThemeColor terminalBgNSColor;
    ThemeColor terminalFgNSColor;
    ThemeColor terminalCaretNSColor;
    ThemeColor terminalCaretTextNSColor;
    // The terminal's 16 ANSI colours (SGR 30-37, 90-97 and their backgrounds), chosen so the
    // pairs programs draw with them read (see WorkspaceTheme.cpp).
    std::array<ThemeColor, 16> terminalAnsiColors{};

    bool operator==(const ThemePalette&) const = default;
};
