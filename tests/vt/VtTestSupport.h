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

} // namespace tarnwick::vt::testing
