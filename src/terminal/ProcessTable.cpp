#include "ProcessTable.h"

#include "ProcessTableReader.h"

#include <algorithm>
#include <charconv>

namespace {

// Splits the fields after the name; returns false when a field is missing or not a number.
bool parseNumbers(std::string_view rest, long *out, int count)
{
    size_t pos = 0;
    for (int i = 0; i < count; ++i) {
        while (pos < rest.size() && rest[pos] == ' ')
            ++pos;
        const size_t end = rest.find(' ', pos);
        const std::string_view field = rest.substr(pos, end == std::string_view::npos ? rest.size() - pos : end - pos);
        if (field.empty())
            return false;
        const auto result = std::from_chars(field.data(), field.data() + field.size(), out[i]);
        if (result.ec != std::errc() || result.ptr != field.data() + field.size())
            return false;
        pos = end == std::string_view::npos ? rest.size() : end;
    }
    return true;
}

} // namespace

ProcessTable::ProcessTable(std::vector<ProcessRecord> records)
    : m_records(std::move(records))
{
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
    if (pidField.empty() || pidResult.ec != std::errc() || pidResult.ptr != pidField.data() + pidField.size() || pid <= 0)
        return std::nullopt;

    // After the name: state, ppid, pgrp, session, tty_nr, tpgid.
    std::string_view rest = line.substr(close + 1);
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    if (rest.empty())
        return std::nullopt;
    const size_t afterState = rest.find(' ');
    if (afterState == std::string_view::npos || afterState == 0)
        return std::nullopt;
    long numbers[5] = {};
    if (!parseNumbers(rest.substr(afterState), numbers, 5))
        return std::nullopt;

    ProcessRecord record;
    record.pid = pid_t(pid);
    record.shortName.assign(line.substr(open + 1, close - open - 1));
    record.parentPid = pid_t(numbers[0]);
    record.processGroup = pid_t(numbers[1]);
    record.session = pid_t(numbers[2]);
    record.terminalForegroundGroup = pid_t(numbers[4]);
    return record;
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
