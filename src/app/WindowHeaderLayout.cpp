#include "WindowHeaderLayout.h"

#include <algorithm>
#include <numeric>

namespace {

int rowWidth(const QList<WindowHeaderLayout::TabWidth>& tabs)
{
    const int sum = std::accumulate(tabs.begin(), tabs.end(), 0,
                                    [](int total, const WindowHeaderLayout::TabWidth& tab) { return total + tab.natural; });
    return sum + std::max<int>(0, int(tabs.size()) - 1) * WindowHeaderLayout::tabSpacing;
}

// Takes what is short from `value`, down to `floor`; returns what is still short.
int giveWay(int shortage, int& value, int floor)
{
    const int taken = std::clamp(value - floor, 0, std::max(0, shortage));
    value -= taken;
    return shortage - taken;
}

} // namespace

int WindowHeaderLayout::tabStripNatural(const TabRow& row)
{
    const int tabs = rowWidth(row.tabs);
    return (tabs > 0 ? tabs + addButtonGap : 0) + row.addButton;
}

int WindowHeaderLayout::tabStripMinimum(const TabRow& row)
{
    if (row.tabs.isEmpty())
        return row.addButton;
    // "[ + ]" and, when the tabs are scrolled out of view, the mark that tells of them.
    const int least = std::max(minimumTabStrip, row.addButton + addButtonGap + scrollMarkWidth);
    return std::min(tabStripNatural(row), least);
}

int WindowHeaderLayout::tabStripFloor(const TabRow& row)
{
    return row.addButton;
}

WindowHeaderLayout::Result WindowHeaderLayout::arrange(int available, const Widths& widths)
{
    const int room = available - (widths.separator + widths.buttons + 3 * itemSpacing + flexibleMinimum);
    const int tabsNatural = tabStripNatural(widths.tabRow);
    const int tabsMinimum = tabStripMinimum(widths.tabRow);
    const int tabsFloor = tabStripFloor(widths.tabRow);
    const auto share = [&](bool withProcess) {
        Result result{widths.title, tabsNatural, withProcess ? widths.process : 0};
        const int processShare = result.process > 0 ? result.process + groupSpacing : 0;
        int shortage = result.title + result.tabs + processShare - room;
        shortage = giveWay(shortage, result.tabs, tabsMinimum);
        shortage = giveWay(shortage, result.title, widths.titleMinimum);
        shortage = giveWay(shortage, result.tabs, tabsFloor);
        if (result.process > 0)
            shortage = giveWay(shortage, result.process, widths.processMinimum);
        result.tabs += std::max(0, -shortage);  // room to spare goes to the tab strip
        return std::pair(result, shortage);
    };
    const auto [withProcess, shortage] = share(widths.process > 0);
    if (shortage <= 0 || widths.process == 0)
        return withProcess;
    return share(false).first;
}

WindowHeaderLayout::TabPlacement WindowHeaderLayout::fillFrom(int first, int area, const TabRow& row)
{
    const int count = int(row.tabs.size());
    TabPlacement placement;
    placement.first = first;
    placement.earlier = first > 0;
    int x = placement.earlier ? scrollMarkWidth : 0;
    for (int i = first; i < count; ++i) {
        const TabWidth tab = row.tabs.at(i);
        // A mark at the right end whenever a tab after this one stays hidden.
        const int end = area - (i < count - 1 ? scrollMarkWidth : 0);
        if (x + tab.natural <= end) {
            placement.tabs.append({i, x, tab.natural, false});
            x += tab.natural + tabSpacing;
            continue;
        }
        // The first tab that does not fit whole takes what is left, as long as its label can be
        // elided into it; further tabs stay hidden.
        const int left = (i < count - 1 ? end : area) - x;
        if (left >= tab.minimum)
            placement.tabs.append({i, x, left, true});
        break;
    }
    const int last = placement.tabs.isEmpty() ? first - 1 : placement.tabs.last().index;
    placement.later = last < count - 1;
    return placement;
}

WindowHeaderLayout::TabPlacement WindowHeaderLayout::arrangeTabs(int width, const TabRow& row)
{
    const int count = int(row.tabs.size());
    if (count == 0)
        return TabPlacement{{}, 0, false, false, 0, 0};
    const int natural = rowWidth(row.tabs);
    const int area = width - addButtonGap - row.addButton;
    if (natural <= area) {
        TabPlacement all;
        int x = 0;
        for (int i = 0; i < count; ++i) {
            all.tabs.append({i, x, row.tabs.at(i).natural, false});
            x += row.tabs.at(i).natural + tabSpacing;
        }
        all.addX = natural + addButtonGap;
        return all;
    }

    if (area < scrollMarkWidth)
        return TabPlacement{{}, std::clamp(row.first, 0, count - 1), false, false, 0, std::max(0, width - row.addButton)};
    const int keep = row.keep >= 0 && row.keep < count ? row.keep : -1;
    int first = std::clamp(row.first, 0, count - 1);
    if (keep >= 0)
        first = std::min(first, keep);
    // Whether a placement shows the tab of `wanted` at least as wide.
    const auto shows = [](const TabPlacement& placement, const TabSlot& wanted) {
        return std::any_of(placement.tabs.begin(), placement.tabs.end(), [&](const TabSlot& slot) {
            return slot.index == wanted.index && slot.width >= wanted.width;
        });
    };
    TabPlacement placement = fillFrom(first, area, row);
    // Scroll forward until the kept tab shows whole, or is the first and shows as it can.
    while (keep >= 0 && first < keep && !shows(placement, TabSlot{keep, 0, row.tabs.at(keep).natural, false}))
        placement = fillFrom(++first, area, row);
    // Scroll back while that still shows every tab shown now, each as wide: no empty room is left
    // after the last tab.
    while (first > 0) {
        const TabPlacement back = fillFrom(first - 1, area, row);
        if (!std::all_of(placement.tabs.begin(), placement.tabs.end(),
                         [&](const TabSlot& slot) { return shows(back, slot); }))
            break;
        placement = back;
        --first;
    }
    if (placement.tabs.isEmpty())
        placement.earlier = false;  // one mark is enough to say the tabs are out of view
    // The later mark and "[ + ]" follow the last tab shown.
    const int tabsEnd = placement.tabs.isEmpty() ? 0 : placement.tabs.last().x + placement.tabs.last().width;
    placement.laterX = tabsEnd;
    placement.addX = (placement.later ? tabsEnd + scrollMarkWidth : tabsEnd) + addButtonGap;
    return placement;
}
