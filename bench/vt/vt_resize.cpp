// Prints what resizing a terminal whose 10,000-line history is full costs: a width change, a
// height change alone, the steps of a grip drag (width and height by one cell a step), and
// catching up the history that a width change leaves waiting.
//
//   vt_resize [history lines]
#include "Terminal.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace tarnwick::vt;

namespace {

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Lines of every length up to 150 columns, every fifth with a coloured number in front.
void fill(Terminal& terminal, int lines)
{
    std::string words;
    while (words.size() < 160) words += "the quick brown fox jumps over the lazy dog 0123456789 ";
    std::string out;
    for (int i = 0; i < lines; ++i) {
        if (i % 5 == 0) out += "\x1b[3" + std::to_string(i % 8) + "m" + std::to_string(100000 + i) + "\x1b[0m ";
        out += words.substr(0, std::size_t(i * 37 % 151));
        out += "\r\n";
    }
    terminal.feed(out);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    const int lines = argc > 1 ? std::max(100, std::atoi(argv[1])) : 10'500;
    const auto fresh = [lines] {
        Terminal terminal(80, 24);
        fill(terminal, lines);
        return terminal;
    };
    std::printf("terminal 80x24, %d lines printed\n", lines);

    const auto timed = [](const auto& action) {
        const auto start = std::chrono::steady_clock::now();
        action();
        return millisecondsSince(start);
    };
    {
        Terminal terminal = fresh();
        std::printf("  history lines:                %d\n", terminal.scrollbackLines());
        std::printf("  height change (80x24 -> 80x30): %7.3f ms\n", timed([&] { terminal.resize(80, 30); }));
        std::printf("  width change (80 -> 100):     %7.3f ms\n", timed([&] { terminal.resize(100, 30); }));
        std::printf("    history readable at once:   %d lines, %zu waiting\n", terminal.scrollbackLines(),
                    terminal.pendingHistoryLines());
        std::printf("    catching up all of it:      %7.3f ms\n", timed([&] { terminal.settleHistory(1 << 30); }));
        std::printf("  width change (100 -> 70):     %7.3f ms\n", timed([&] { terminal.resize(70, 30); }));
        std::printf("  width change again (70 -> 90), nothing caught up: %7.3f ms\n",
                    timed([&] { terminal.resize(90, 30); }));
        std::printf("    catching up all of it:      %7.3f ms\n", timed([&] { terminal.settleHistory(1 << 30); }));
    }
    {
        Terminal terminal = fresh();
        std::vector<double> steps;
        for (int i = 0; i < 60; ++i) {
            const int delta = i < 30 ? i : 60 - i;
            steps.push_back(timed([&] { terminal.resize(80 + delta, 24 + delta / 2); }));
        }
        std::printf("  grip drag, 60 steps:          median %.3f ms, max %.3f ms\n", median(steps),
                    *std::max_element(steps.begin(), steps.end()));
        std::printf("    then catching up:           %7.3f ms\n", timed([&] { terminal.settleHistory(1 << 30); }));
    }
    return 0;
}
