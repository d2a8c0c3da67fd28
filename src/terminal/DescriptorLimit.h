#pragma once

// The process's limit on open descriptors. Every tab holds a few (its terminal, the reader's
// two wake-up counters, the watch on its shell, the two files the process poll keeps open of
// its shell), so the usual soft limit of 1024 ends at about a hundred and twenty tabs: like
// other terminals, Tarnwick raises its soft limit to the hard one at start, and gives the
// programs it starts the original limit back. A terminal is started only while a reserve stays
// free, so saving files, opening dialogs and starting threads still work when the limit is
// reached.
class DescriptorLimit
{
public:
    // Raises the soft limit to the hard one and remembers the original for children. Called
    // once at start, before any other thread runs.
    static void raiseToHardLimit();
    // Sets the original soft limit again; async-signal-safe, for a child between fork and exec.
    static void restoreOriginalInChild();
    // Descriptors that can still be opened under the current soft limit.
    static int available();
    // True when a terminal may take its descriptors without eating into the reserve.
    static bool roomForTerminal() { return available() >= reserve + descriptorsPerTerminal; }

    static constexpr int reserve = 64;
    static constexpr int descriptorsPerTerminal = 8; // including the launch's short-lived pipe
};
