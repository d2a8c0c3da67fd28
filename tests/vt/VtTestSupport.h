#pragma once

#include "Terminal.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace tarnwick::vt::testing {

// Records every event and reply the terminal sends to its owner.
class RecordingListener : public TerminalListener {
public:
    std::string replies;
    std::vector<std::string> titles;
    std::vector<std::string> iconNames;
    std::vector<std::string> directories;
    int bells = 0;

    void reply(std::string_view bytes) override { replies += bytes; }
    void titleChanged(std::string_view title) override { titles.emplace_back(title); }
    void iconNameChanged(std::string_view name) override { iconNames.emplace_back(name); }
    void workingDirectoryChanged(std::string_view host, std::string_view path) override
    {
        directories.push_back(std::string(host) + ":" + std::string(path));
    }
    void bell() override { ++bells; }
};

// The visible rows as text, trailing blanks removed.
inline QStringList screenRows(const Terminal& terminal)
{
    QStringList rows;
    for (int y = 0; y < terminal.rows(); ++y) rows << QString::fromStdString(terminal.line(y).text());
    return rows;
}

inline QStringList historyRows(const Terminal& terminal)
{
    QStringList rows;
    for (int y = -terminal.scrollbackLines(); y < 0; ++y) rows << QString::fromStdString(terminal.line(y).text());
    return rows;
}

inline std::string bytes(const QByteArray& data) { return std::string(data.constData(), std::size_t(data.size())); }

// The first difference between two terminals of the same size in what they keep: every line of
// screen and scrollback cell by cell (character, flags, colours, marks, underline, soft wrap) and
// the cursor, described for a failure message; empty when they agree. With `historyLines`, only
// that many of the newest history lines are compared.
inline std::string firstDifference(const Terminal& a, const Terminal& b, int historyLines = -1)
{
    if (historyLines < 0 && a.scrollbackLines() != b.scrollbackLines())
        return "scrollback " + std::to_string(a.scrollbackLines()) + " lines vs " + std::to_string(b.scrollbackLines());
    if (a.columns() != b.columns() || a.rows() != b.rows()) return "sizes differ";
    for (int y = historyLines < 0 ? -a.scrollbackLines() : -historyLines; y < a.rows(); ++y) {
        const LineView left = a.line(y);
        const LineView right = b.line(y);
        const std::string where = "line " + std::to_string(y);
        if (left.wrapped() != right.wrapped()) return where + ": soft wrap differs";
        for (int x = 0; x < a.columns(); ++x) {
            const bool same = left.cell(x) == right.cell(x) && left.combining(x) == right.combining(x) &&
                              left.underline(x) == right.underline(x);
            if (!same)
                return where + " column " + std::to_string(x) + ": '" + left.text() + "' vs '" + right.text() + "'";
        }
    }
    const Cursor& left = a.cursor();
    const Cursor& right = b.cursor();
    if (left.x != right.x || left.y != right.y || left.pendingWrap != right.pendingWrap)
        return "cursor " + std::to_string(left.x) + "," + std::to_string(left.y) + (left.pendingWrap ? " wrap" : "") +
               " vs " + std::to_string(right.x) + "," + std::to_string(right.y) + (right.pendingWrap ? " wrap" : "");
    return {};
}

} // namespace tarnwick::vt::testing
