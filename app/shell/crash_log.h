#pragma once
// The crash log: when the program dies from a fatal signal it leaves one
// plain-text file saying which version crashed on which system, when and
// why, the last 40 messages it logged and the call stack. The next start
// offers the newest log to the user once.

#include <QString>

class CrashLog {
public:
  // The folder of the log: "Kestrel" under the per-user data folder.
  static QString defaultFolder();
  // "crash.log" for the program; runs under another application name (the
  // scripted runs) write "<name>-crash.log" and leave the program's alone.
  static QString fileName();

  // Prepares everything a crash needs (the log folder kept open, the header,
  // the local time offset, an alternate signal stack), records every Qt
  // message from now on and installs the handlers of SIGSEGV, SIGBUS, SIGILL,
  // SIGFPE and SIGABRT. Call once, after the application's name and version
  // are set. False when the folder cannot be made or opened: then no log is
  // written, and the crash goes on as without the handler.
  static bool install(const QString& folder);

  // The log's absolute path when it is newer than the last one offered (the
  // setting "crashLogSeen", which it then moves on); otherwise empty.
  static QString takePendingCrashLog();

  // Writes a report with the reason "test report" without crashing.
  static void writeTestReport();
};
