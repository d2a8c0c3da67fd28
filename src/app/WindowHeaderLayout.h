#pragma once

#include <QList>

// Shares out a window header's width among its items, and the tab strip's width among its tabs.
// The minimize, maximize and close buttons and the separator always keep their full size. When
// the header is short of room the items give way in a fixed order: the tab strip down to its
// minimum ("[ + ]" and a mark telling of the tabs scrolled out of view), then the title down to
// its shortest elided form, then the tab strip down to "[ + ]" alone, and last the
// foreground-process label, elided down to a few letters and then hidden. With room to spare the
// tab strip takes all of it.
class WindowHeaderLayout
{
public:
    // One tab button: as wide as its whole label, and the narrowest it gets with the label elided.
    struct TabWidth
    {
        int natural = 0;
        int minimum = 0;
    };
    // The tab strip's contents: the tabs in order, which tab must stay in view (-1: none, the
    // strip keeps its scroll position) and the first tab shown before this layout.
    struct TabRow
    {
        QList<TabWidth> tabs;
        int keep = -1;
        int first = 0;
        int addButton = 0;  // "[ + ]"
    };
    struct Widths
    {
        int title = 0;         // natural width of the title group (dot and whole title)
        int titleMinimum = 0;  // dot and the shortest elided title
        int separator = 0;
        int process = 0;  // natural width of the process label; 0 when it has no text
        int processMinimum = 0;  // narrower than this the label is hidden rather than cut further
        int buttons = 0;         // the three window buttons with the gaps between them
        TabRow tabRow;
    };
    struct Result
    {
        int title = 0;
        int tabs = 0;
        int process = 0;  // 0: hidden
    };

    // Where the strip draws what: the tabs in view, each whole or with its label elided, the
    // marks that tell of tabs scrolled out of view on either side, and "[ + ]".
    struct TabSlot
    {
        int index = 0;
        int x = 0;
        int width = 0;
        bool elided = false;
    };
    struct TabPlacement
    {
        QList<TabSlot> tabs;
        int first = 0;  // the scroll position to keep for the next layout
        bool earlier = false;  // tabs hidden before the first tab shown: a mark at the strip's left end
        bool later = false;    // tabs hidden after the last tab shown: a mark after it, before "[ + ]"
        int laterX = 0;
        int addX = 0;
    };

    static constexpr int itemSpacing = 6;  // between title, separator, tab strip and buttons
    static constexpr int flexibleMinimum = 4;
    static constexpr int groupSpacing = 4;  // between the process label and the buttons
    static constexpr int tabSpacing = 4;
    static constexpr int addButtonGap = 4;
    // The tab strip keeps this much (and room for "[ + ]" with a scroll mark) before the title
    // gives way.
    static constexpr int minimumTabStrip = 40;
    static constexpr int scrollMarkWidth = 9;  // a scroll mark and the gap beside it

    static Result arrange(int available, const Widths& widths);
    static TabPlacement arrangeTabs(int width, const TabRow& row);

    // The strip with every tab whole; its minimum (below its natural width it scrolls); its floor
    // ("[ + ]" alone).
    static int tabStripNatural(const TabRow& row);
    static int tabStripMinimum(const TabRow& row);
    static int tabStripFloor(const TabRow& row);

private:
    static TabPlacement fillFrom(int first, int area, const TabRow& row);
};
