// A program that installs the crash log, logs 50 messages and then dies the
// way its argument says: "segv" (a write through a null pointer), "abort",
// "chained" (the null write, with a SIGSEGV handler of its own installed
// before the log's, which ends the program with code 42) or "report" (a
// test report, then a normal exit).

#include <QCoreApplication>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <unistd.h>

#include "kestrel_version.h"
#include "shell/crash_log.h"

// The sanitizer would stop at the null write before the signal does.
extern "C" [[gnu::noinline, gnu::no_sanitize("undefined")]] void kestrelCrashHere(volatile int* target) {
  *target = 1;
  asm volatile("" ::: "memory");
}

// Stands for a handler that was there before the log's (a sanitizer's).
void exitFromSignal(int) { _exit(42); }

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  if (std::strcmp(argv[1], "chained") == 0)
    std::signal(SIGSEGV, exitFromSignal);
  QCoreApplication::setApplicationName(QString::fromLocal8Bit(argv[3]));
  QCoreApplication::setApplicationVersion(QStringLiteral(KESTREL_VERSION));
  if (!CrashLog::install(QString::fromLocal8Bit(argv[2])))
    return 3;
  for (int i = 1; i <= 50; ++i)
    qInfo("message %d", i);
  if (std::strcmp(argv[1], "segv") == 0 || std::strcmp(argv[1], "chained") == 0)
    kestrelCrashHere(reinterpret_cast<volatile int*>(std::getenv("KESTREL_NO_SUCH_VARIABLE_EVER")));
  else if (std::strcmp(argv[1], "abort") == 0)
    std::abort();
  CrashLog::writeTestReport();
  return 0;
}
