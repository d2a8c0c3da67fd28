// Prints the emulator core's throughput against libvterm on deterministic workloads, the cost of a
// scroll at several heights, and scrollback memory. Run by hand: build/bench/vt/vt_throughput
// With arguments, `vt_throughput [--ours-only] [workload-name-part]`, it runs only the matching
// workloads (and with --ours-only skips the reference), which keeps a profiler's run short.
// `vt_throughput [--ours-only] [--size COLUMNSxROWS] --file PATH...` feeds recorded or generated
// output (e.g. the files of ../shared/bench-peers/gen.c) instead, at 120x40 unless told.
// `--rounds N` measures each workload N times, ours and libvterm in turn, and prints medians.
#include "Terminal.h"
#include "VtermReference.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using namespace tarnwick::vt;
using Clock = std::chrono::steady_clock;

namespace {

// 8 MiB, or 8,388,608 bytes. Generators check the size only between lines or screens, so a
// workload can come out slightly larger.
constexpr std::size_t WorkloadBytes = 8 << 20;

// Each line is "line N: " followed by 0 to 39 copies of one letter. The fixed seed makes the bytes
// the same on every run. The grid size is ignored.
std::string shortLines(int, int)
{
    std::string out;
    std::mt19937 random(1);
    for (int i = 0; out.size() < WorkloadBytes; ++i) {
        out += "line " + std::to_string(i) + ": ";
        out.append(std::size_t(random() % 40), char('a' + i % 26));
        out += "\r\n";
    }
    return out;
}

// Each line is exactly one row of printable characters, cycling through 90 codes starting at '!'.
std::string fullWidthLines(int columns, int)
{
    std::string out;
    for (int i = 0; out.size() < WorkloadBytes; ++i) {
        for (int x = 0; x < columns; ++x) out += char('!' + (i + x) % 90);
        out += "\r\n";
    }
    return out;
}

// Homes the cursor, then gives every cell its own 256-colour foreground and background. Whole
// screens are repeated, so at 200x50 the size check happens only every 10,000 cells. A reset ends
// the stream.
std::string denseColours(int columns, int rows)
{
    std::string out;
    std::mt19937 random(2);
    while (out.size() < WorkloadBytes) {
        out += "\x1b[H";
        for (int i = 0; i < columns * rows; ++i) {
            out += "\x1b[38;5;" + std::to_string(random() % 256) + ";48;5;" + std::to_string(random() % 256) + "m";
            out += char('A' + i % 26);
        }
    }
    return out + "\x1b[m";
}

// Enters the alternate screen, then writes runs of 1 to 12 letters in one of the colours 31 to 37
// at random 1-based positions inside the grid. It leaves the alternate screen at the end.
std::string alternateScreenWrites(int columns, int rows)
{
    std::string out = "\x1b[?1049h";
    std::mt19937 random(3);
    while (out.size() < WorkloadBytes) {
        out += "\x1b[" + std::to_string(random() % rows + 1) + ";" + std::to_string(random() % columns + 1) + "H";
        out += "\x1b[" + std::to_string(31 + random() % 7) + "m";
        out.append(std::size_t(random() % 12 + 1), char('a' + random() % 26));
    }
    return out + "\x1b[?1049l";
}

// Appends random pieces until the tallied width reaches columns - 6, with each piece's width
// tallied by its index. Since the widest piece adds 5, a line never passes columns - 2 tallied
// columns.
std::string unicodeText(int columns, int)
{
    // CJK (two columns each), Latin with combining acute, Greek and box drawing.
    static const char* pieces[] = {"\xe4\xb8\xad\xe6\x96\x87", "e\xcc\x81", "\xce\xb1\xce\xb2", "\xe2\x94\x80\xe2\x94\x82", "caf\xc3\xa9 "};
    std::string out;
    std::mt19937 random(4);
    while (out.size() < WorkloadBytes) {
        int width = 0;
        while (width < columns - 6) {
            const int which = int(random() % 5);
            out += pieces[which];
            width += which == 0 ? 4 : which == 1 ? 1 : which == 4 ? 5 : 2;
        }
        out += "\r\n";
    }
    return out;
}

// Feeds the data as views of 64 KiB, with a shorter last one; 8 MiB makes 128 feeds. The rate is
// in units of 1024 * 1024 bytes.
template <typename Feed>
double megabytesPerSecond(const std::string& bytes, Feed feed)
{
    constexpr std::size_t Chunk = 64 * 1024; // a pty read's worth
    const auto start = Clock::now();
    for (std::size_t offset = 0; offset < bytes.size(); offset += Chunk)
        feed(std::string_view(bytes).substr(offset, Chunk));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return double(bytes.size()) / (1024.0 * 1024.0) / seconds;
}

// ru_maxrss is a peak, so a difference of two readings shows only growth of the peak.
long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// 10,050 lines fill the 50 screen rows and all 10,000 lines of scrollback. Bytes per stored cell
// divides by 2,000,000 cells.
void memoryFigures()
{
    const long before = peakKilobytes();
    Terminal terminal(200, 50, nullptr, 10'000);
    std::string line;
    for (int x = 0; x < 200; ++x) line += char('a' + x % 26);
    line += "\r\n";
    for (int i = 0; i < 10'050; ++i) terminal.feed(line);
    const std::size_t bytes = terminal.screen().scrollback().memoryBytes();
    const double cells = 10'000.0 * 200.0;
    std::printf("scrollback 10,000 lines x 200 columns: %.1f MB, %.2f bytes per stored cell; peak RSS %+ld kB (%ld kB total)\n",
                double(bytes) / 1e6, double(bytes) / cells, peakKilobytes() - before, peakKilobytes());

    Terminal shortLinesTerminal(200, 50, nullptr, 10'000);
    // Lines of 4 cells each, to show the cost of mostly blank lines.
    for (int i = 0; i < 10'050; ++i) shortLinesTerminal.feed("$ ls\r\n");
    std::printf("scrollback 10,000 short lines (4 cells) at 200 columns: %.2f MB (blank tails not stored)\n",
                double(shortLinesTerminal.screen().scrollback().memoryBytes()) / 1e6);

    // Lines as the unicode workload writes them: CJK, letters with combining marks, Greek, box drawing.
    Terminal marksTerminal(120, 40, nullptr, 10'000);
    // The first 4 MiB of the unicode workload, built at 120 columns.
    marksTerminal.feed(unicodeText(120, 40).substr(0, 4 << 20));
    std::printf("scrollback 10,000 lines of wide and combining text at 120 columns: %.2f MB\n",
                double(marksTerminal.screen().scrollback().memoryBytes()) / 1e6);
}

// Moves the cursor to the last row first (999 lies past every height here), so each of the 200,000
// newlines scrolls the whole screen. The cost printed is per newline.
void scrollCost()
{
    std::printf("cost of one full-screen scroll (200 columns): ");
    for (int rows : {10, 50, 200, 1000}) {
        Terminal terminal(200, rows, nullptr, 1000);
        std::string lines;
        for (int i = 0; i < 200'000; ++i) lines += "\n";
        terminal.feed("\x1b[999;1H");
        const auto start = Clock::now();
        terminal.feed(lines);
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / 200'000.0;
        std::printf("%d rows %.0f ns%s", rows, ns, rows == 1000 ? "\n" : ", ");
    }
}

// Opens at the end so tellg gives the size, then reads everything. Returns an empty string on
// failure, the same as for an empty file.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::string bytes(std::size_t(in.tellg()), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), std::streamsize(bytes.size()))) return {};
    return bytes;
}

// Takes the upper middle element for an even count. For example, with 4 values it returns index 2.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One workload against libvterm (or alone): MB/s of each and the ratio. With several rounds the
// two take turns, each round on fresh emulators, and the medians are compared: on a shared
// machine the speed of the moment moves more than the difference being measured.
void compare(const char* name, const std::string& bytes, int columns, int rows, bool oursOnly, int rounds)
{
    // Each round builds fresh emulators, and ours runs before the reference.
    std::vector<double> oursSpeeds;
    std::vector<double> theirSpeeds;
    for (int round = 0; round < rounds; ++round) {
        Terminal ours(columns, rows);
        oursSpeeds.push_back(megabytesPerSecond(bytes, [&](std::string_view chunk) { ours.feed(chunk); }));
        if (oursOnly) continue;
        tarnwick::vt::testing::VtermReference reference(columns, rows);
        theirSpeeds.push_back(megabytesPerSecond(bytes, [&](std::string_view chunk) { reference.feed(chunk); }));
    }
    const double oursSpeed = median(oursSpeeds);
    if (oursOnly) {
        std::printf("%-28s %3dx%-4d %12.1f\n", name, columns, rows, oursSpeed);
        return;
    }
    const double theirSpeed = median(theirSpeeds);
    std::printf("%-28s %3dx%-4d %12.1f %12.1f %7.1fx\n", name, columns, rows, oursSpeed, theirSpeed,
                oursSpeed / theirSpeed);
}

// Accepts "COLUMNSxROWS" within 1 and the Terminal's maxima, writing both values only through
// sscanf.
bool parseSize(std::string_view text, int& columns, int& rows)
{
    return std::sscanf(std::string(text).c_str(), "%dx%d", &columns, &rows) == 2 && columns > 0 && rows > 0 &&
           columns <= Terminal::maximumColumns && rows <= Terminal::maximumRows;
}

// Names each file by the part after its last slash. The first unreadable or empty file ends the
// run with status 1.
int runFiles(const std::vector<std::string>& paths, int columns, int rows, bool oursOnly, int rounds)
{
    std::printf("%-28s %-8s %12s %12s %8s\n", "file", "size", "ours MB/s", "libvterm", "ratio");
    for (const std::string& path : paths) {
        const std::string bytes = readFile(path);
        if (bytes.empty()) {
            std::fprintf(stderr, "vt_throughput: cannot read %s (or it is empty)\n", path.c_str());
            return 1;
        }
        const std::size_t slash = path.rfind('/');
        compare(path.c_str() + (slash == std::string::npos ? 0 : slash + 1), bytes, columns, rows, oursOnly, rounds);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    bool oursOnly = false;
    std::string_view filter;
    std::vector<std::string> files;
    int fileColumns = 120;
    int fileRows = 40;
    int rounds = 1;
    // A value option given as the last argument is rejected first. Any argument that is not an
    // option becomes the filter, and the last such argument wins.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--ours-only") {
            oursOnly = true;
        } else if ((arg == "--file" || arg == "--size" || arg == "--rounds") && i + 1 == argc) {
            std::fprintf(stderr, "vt_throughput: %s needs a value\n", argv[i]);
            return 2;
        } else if (arg == "--file") {
            files.emplace_back(argv[++i]);
        } else if (arg == "--rounds") {
            rounds = std::atoi(argv[++i]);
            if (rounds < 1 || rounds > 100) {
                std::fprintf(stderr, "vt_throughput: --rounds takes 1 to 100\n");
                return 2;
            }
        } else if (arg == "--size") {
            if (!parseSize(argv[++i], fileColumns, fileRows)) {
                std::fprintf(stderr, "vt_throughput: --size takes COLUMNSxROWS, e.g. 120x40\n");
                return 2;
            }
        } else {
            filter = arg;
        }
    }
    // With files given, the filter and the built-in workloads are not used.
    if (!files.empty()) return runFiles(files, fileColumns, fileRows, oursOnly, rounds);
    // The memory and scroll figures run only when there is no filter and no --ours-only.
    const bool everything = !oursOnly && filter.empty();
    if (everything) {
        memoryFigures();
        scrollCost();
    }
    struct Workload {
        const char* name;
        std::function<std::string(int, int)> make;
    };
    const Workload workloads[] = {
        {"short lines (scrolling)", shortLines},
        {"full-width lines", fullWidthLines},
        {"dense 256-colour cells", denseColours},
        {"alt screen random writes", alternateScreenWrites},
        {"unicode wide + combining", unicodeText},
    };
    std::printf("%-28s %-8s %12s %12s %8s\n", "workload", "size", "ours MB/s", "libvterm", "ratio");
    // Each workload is rebuilt for each size, since the generators depend on the grid.
    for (auto [columns, rows] : {std::pair{120, 40}, std::pair{200, 50}}) {
        for (const Workload& workload : workloads) {
            // A substring match; an empty filter matches every name.
            if (std::string_view(workload.name).find(filter) == std::string_view::npos) continue;
            compare(workload.name, workload.make(columns, rows), columns, rows, oursOnly, rounds);
        }
    }
    return 0;
}
