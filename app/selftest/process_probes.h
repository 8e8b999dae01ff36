#pragma once
// Figures of this process as the kernel keeps them (Linux /proc and
// getrusage), for the report lines of scripted runs. Each reads afresh;
// any thread may call them.

#include <QByteArray>
#include <QtGlobal>
#include <optional>

// The resident set (VmRSS of /proc/self/status) in whole MiB (bytes >> 20);
// -1 when it cannot be read.
qint64 workingSetMB();

// The memory only this process holds, resident or swapped out
// (Private_Clean + Private_Dirty + Swap of /proc/self/smaps_rollup), in
// whole MiB; -1 when it cannot be read.
qint64 privateMemoryMB();

// User plus system CPU time of all the process's threads, live and ended,
// in milliseconds (getrusage).
qint64 cpuTimeMs();

// Milliseconds since the process started: its start in clock ticks since
// boot (/proc/self/stat) against CLOCK_BOOTTIME, which counts suspended
// time as the start does and, unlike the boot time in whole seconds of
// /proc/stat, is not moved when the wall clock is set. -1 when unreadable.
qint64 processAgeMs();

// Field `field` (1-based, as proc(5) numbers them, 3 or above) of a
// /proc/<pid>/stat line. The command name (field 2) is in parentheses and
// may hold spaces and parentheses itself, so the fields after it are
// counted from the last ')'. Empty when the line is short or the field is
// not a number.
std::optional<qint64> statField(const QByteArray& statLine, int field);
