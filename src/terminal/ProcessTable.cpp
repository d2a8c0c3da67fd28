/*
 * Turns /proc/<pid>/stat lines into process records and answers queries on a set of them. readStat
 * opens the file below an already open /proc folder and hands the bytes to parseStatLine. The
 * table keeps its records sorted by pid, so find() is a binary search, while hasChildOf() and
 * groupMembers() scan every record. capture() lists the whole table through ProcessTableReader.
 */
#include "ProcessTable.h"

#include "ProcessTableReader.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Reads up to `count` numbers from the fields after the state; returns how many were read
// before a missing field or one that is not a number.
int parseNumbers(std::string_view rest, long *out, int count)
{
    size_t pos = 0;
    for (int i = 0; i < count; ++i) {
        // Fields are split on spaces; '\n' also ends a field, so the last field of a stat line
        // parses cleanly.
        while (pos < rest.size() && rest[pos] == ' ')
            ++pos;
        const size_t end = std::min(rest.find_first_of(" \n", pos), rest.size());
        const std::string_view field = rest.substr(pos, end - pos);
        if (field.empty())
            return i;
        // A field must be wholly numeric, and from_chars accepts a minus sign. That matters for
        // tpgid, which is -1 when the process has no terminal: " 1 2 3 0 -1" gives ppid 1, pgrp 2,
        // session 3, tty_nr 0, tpgid -1.
        const auto result = std::from_chars(field.data(), field.data() + field.size(), out[i]);
        if (result.ec != std::errc() || result.ptr != field.data() + field.size())
            return i;
        pos = end;
    }
    return count;
}

// Fields after the state, counted from 0: ppid, pgrp, session, tty_nr, tpgid, ... num_threads.
constexpr int requiredFields = 5;
// num_threads is field 20 of the stat line, counting from 1. Index 0 here is ppid, field 4, so
// num_threads sits at index 20 - 4 = 16.
constexpr int threadCountField = 16;

} // namespace

ProcessTable::ProcessTable(std::vector<ProcessRecord> records)
    : m_records(std::move(records))
{
    // Sorting by pid is what lets find() use lower_bound.
    std::sort(m_records.begin(), m_records.end(),
              [](const ProcessRecord &a, const ProcessRecord &b) { return a.pid < b.pid; });
}

std::optional<ProcessRecord> ProcessTable::parseStatLine(std::string_view line)
{
    const size_t open = line.find('(');
    const size_t close = line.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::nullopt;

    long pid = 0;
    std::string_view pidField = line.substr(0, open);
    while (!pidField.empty() && pidField.back() == ' ')
        pidField.remove_suffix(1);
    const auto pidResult = std::from_chars(pidField.data(), pidField.data() + pidField.size(), pid);
    // Both an empty pid field and a pid of zero or less reject the line.
    if (pidField.empty() || pidResult.ec != std::errc() || pidResult.ptr != pidField.data() + pidField.size() || pid <= 0)
        return std::nullopt;

    // After the name: state, ppid, pgrp, session, tty_nr, tpgid.
    std::string_view rest = line.substr(close + 1);
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    if (rest.empty())
        return std::nullopt;
    const size_t afterState = rest.find(' ');
    // A state with nothing after it leaves no fields to parse.
    if (afterState == std::string_view::npos || afterState == 0)
        return std::nullopt;
    // There are 17 slots so that index 16, the thread count, can be read.
    long numbers[threadCountField + 1] = {};
    const int parsed = parseNumbers(rest.substr(afterState), numbers, threadCountField + 1);
    // A line that stops before tpgid is rejected. A line that stops before num_threads is still
    // accepted, with threadCount left at 0.
    if (parsed < requiredFields)
        return std::nullopt;

    ProcessRecord record;
    record.pid = pid_t(pid);
    record.shortName.assign(line.substr(open + 1, close - open - 1));
    record.parentPid = pid_t(numbers[0]);
    record.processGroup = pid_t(numbers[1]);
    record.session = pid_t(numbers[2]);
    record.terminalForegroundGroup = pid_t(numbers[4]);
    // threadCount keeps its default of 0 unless the value is positive and fits in an int.
    if (parsed > threadCountField && numbers[threadCountField] > 0 && numbers[threadCountField] <= INT_MAX)
        record.threadCount = int(numbers[threadCountField]);
    return record;
}

std::optional<ProcessRecord> ProcessTable::readStat(int procDirFd, pid_t pid)
{
    char path[32];
    std::snprintf(path, sizeof path, "%d/stat", int(pid));
    const int fd = ::openat(procDirFd, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // A stat line is a few hundred bytes; one read takes all of it.
    char buffer[1024];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    // An empty read or a failed read gives nothing, just like a missing file.
    if (n <= 0)
        return std::nullopt;
    return parseStatLine(std::string_view(buffer, size_t(n)));
}

ProcessTable ProcessTable::capture(const QString &procRoot)
{
    return ProcessTableReader(procRoot).readAll();
}

const ProcessRecord *ProcessTable::find(pid_t pid) const
{
    const auto it = std::lower_bound(m_records.begin(), m_records.end(), pid,
                                     [](const ProcessRecord &r, pid_t p) { return r.pid < p; });
    return it != m_records.end() && it->pid == pid ? &*it : nullptr;
}

bool ProcessTable::hasChildOf(pid_t parentPid) const
{
    return std::any_of(m_records.begin(), m_records.end(),
                       [parentPid](const ProcessRecord &r) { return r.parentPid == parentPid; });
}

std::vector<const ProcessRecord *> ProcessTable::groupMembers(pid_t processGroup) const
{
    std::vector<const ProcessRecord *> members;
    for (const ProcessRecord &record : m_records) {
        if (record.processGroup == processGroup)
            members.push_back(&record);
    }
    return members;
}
