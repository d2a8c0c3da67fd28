#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

// One row of the process table as /proc/<pid>/stat gives it.
struct ProcessRecord {
    pid_t pid = 0;
    pid_t parentPid = 0;
    pid_t processGroup = 0;
    pid_t session = 0;
    pid_t terminalForegroundGroup = -1;
    int threadCount = 0; // 0 when the line does not tell
    std::string shortName; // the kernel's comm: at most 15 bytes for user processes
};

// A snapshot of the process table, or of the part of it a poll needs (see ProcessTableReader
// and ProcessTreeReader), read by pure queries, so that one poll sees one consistent picture
// for all tabs.
class ProcessTable {
public:
    ProcessTable() = default;
    explicit ProcessTable(std::vector<ProcessRecord> records);

    // Reads <procRoot>/<pid>/stat of every process; an unreadable root gives an empty table.
    static ProcessTable capture(const QString &procRoot = QStringLiteral("/proc"));

    // Parses one stat line. The name sits between the first '(' and the LAST ')', since a
    // process may put ')' and spaces into its own name.
    static std::optional<ProcessRecord> parseStatLine(std::string_view line);
    // Reads and parses <pid>/stat below an open /proc folder; nothing when the process is gone.
    static std::optional<ProcessRecord> readStat(int procDirFd, pid_t pid);

    const std::vector<ProcessRecord> &records() const { return m_records; }
    bool isEmpty() const { return m_records.empty(); }
    const ProcessRecord *find(pid_t pid) const;
    bool hasChildOf(pid_t parentPid) const;
    std::vector<const ProcessRecord *> groupMembers(pid_t processGroup) const;

private:
    std::vector<ProcessRecord> m_records; // sorted by pid
};
