#include "WindowHeaderLayout.h"

#include <algorithm>

WindowHeaderLayout::Result WindowHeaderLayout::arrange(int available, const Widths& widths)
{
    const int fixed = widths.separator + widths.buttons + 3 * itemSpacing + flexibleMinimum;
    const int room = available - fixed;
    Result result;
    result.title = widths.title;
    result.process = widths.process;
    const auto processShare = [&result] { return result.process > 0 ? result.process + groupSpacing : 0; };
    const auto tabsLeft = [&] { return room - result.title - processShare(); };

    int shortage = widths.tabsMinimum - tabsLeft();
    if (shortage > 0) {
        result.process = std::max(0, result.process - shortage);
        if (result.process < widths.processMinimum)
            result.process = 0;
        shortage = widths.tabsMinimum - tabsLeft();
    }
    if (shortage > 0)
        result.title = std::max(widths.titleMinimum, result.title - shortage);
    result.tabs = std::max(widths.tabsFloor, tabsLeft());
    return result;
}
