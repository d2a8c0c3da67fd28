#pragma once

// Shares out a window header's width among its items. The minimize, maximize and close buttons
// and the separator always keep their full size. When the header is short of room the items give
// way in a fixed order: the tab strip down to its minimum, then the foreground-process label down
// to hidden, then the title down to its shortest elided form, and last the tab strip's scrolling
// part down to nothing (its "[ + ]" stays). With room to spare the tab strip takes all of it.
class WindowHeaderLayout
{
public:
    struct Widths
    {
        int title = 0;          // natural width of the title group (dot and whole title)
        int titleMinimum = 0;   // dot and the shortest elided title
        int separator = 0;
        int tabsMinimum = 0;    // the tab strip's own minimum
        int tabsFloor = 0;      // below this the strip cannot go: its "[ + ]" alone
        int process = 0;        // natural width of the process label; 0 when it has no text
        int processMinimum = 0; // narrower than this the label is hidden rather than squeezed
        int buttons = 0;        // the three window buttons with the gaps between them
    };
    struct Result
    {
        int title = 0;
        int tabs = 0;
        int process = 0;  // 0: hidden
    };

    static constexpr int itemSpacing = 6;   // between title, separator, tab strip and buttons
    static constexpr int flexibleMinimum = 4;
    static constexpr int groupSpacing = 4;  // between the process label and the buttons

    static Result arrange(int available, const Widths& widths);
};
