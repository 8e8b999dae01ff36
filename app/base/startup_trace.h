#pragma once
// Start-up timing: with KESTREL_TRACE set (to anything, even empty), each
// stage of start-up writes one line with the milliseconds since main began.

#include <QElapsedTimer>
#include <QtGlobal>
#include <string>

// The process-wide timer main starts as its very first action.
QElapsedTimer& startupTimer();

// Whether KESTREL_TRACE was set when first asked; read once, from any thread.
bool startupTraceOn();

// "[startup] %6lld ms  %s\n".
std::string startupTraceLine(qint64 elapsedMs, const char* label);

// Writes the line for the label to standard error when the trace is on.
void startupTrace(const char* label);

// Milliseconds from the process's creation to now, from the kernel's record
// of its start; -1 when that record cannot be read.
qint64 millisecondsSinceProcessStart();

// Starts the timer and, with the trace on, writes how long the process took
// to reach main.
void startStartupTrace();
