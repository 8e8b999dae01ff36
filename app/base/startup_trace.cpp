#include "startup_trace.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

QElapsedTimer& startupTimer() {
  static QElapsedTimer timer;
  return timer;
}

bool startupTraceOn() {
  static const bool on = qEnvironmentVariableIsSet("KESTREL_TRACE");
  return on;
}

std::string startupTraceLine(qint64 elapsedMs, const char* label) {
  char head[64];
  std::snprintf(head, sizeof head, "[startup] %6lld ms  ", static_cast<long long>(elapsedMs));
  return std::string(head) + label + '\n';
}

void startupTrace(const char* label) {
  if (!startupTraceOn())
    return;
  const std::string line = startupTraceLine(startupTimer().elapsed(), label);
  std::fputs(line.c_str(), stderr);
}

qint64 millisecondsSinceProcessStart() {
  // Field 22 of /proc/self/stat is the start time in clock ticks after boot;
  // the command name (field 2) may hold spaces, so fields count from its ')'.
  std::ifstream stat("/proc/self/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos)
    return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  for (int index = 3; index < 22 && fields >> field; ++index) {
  }
  unsigned long long startTicks = 0;
  if (!(fields >> startTicks))
    return -1;
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  timespec now{};
  if (ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
    return -1;
  const qint64 nowMs = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  return nowMs - qint64(startTicks * 1000 / static_cast<unsigned long long>(ticksPerSecond));
}

void startStartupTrace() {
  startupTimer().start();
  if (!startupTraceOn())
    return;
  std::fprintf(stderr, "[startup] process start to main(): %lld ms\n",
               static_cast<long long>(millisecondsSinceProcessStart()));
}
