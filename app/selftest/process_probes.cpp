#include "process_probes.h"

#include <QFile>
#include <QList>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace {

QByteArray readProcFile(const char* path) {
  // /proc files report a size of 0: read to the end rather than by size.
  QFile file(QString::fromLatin1(path));
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return file.readAll();
}

// The sum of the "Key:   N kB" lines of the named keys, in bytes; empty
// when a key is missing or its value is not a number.
std::optional<qint64> sumOfKibLines(const QByteArray& text, std::initializer_list<const char*> keys) {
  qint64 bytes = 0;
  for (const char* key : keys) {
    const QByteArray prefix = QByteArray(key) + ':';
    std::optional<qint64> kib;
    for (const QByteArray& line : text.split('\n')) {
      if (!line.startsWith(prefix))
        continue;
      QByteArray value = line.mid(prefix.size()).trimmed();
      if (value.endsWith(" kB"))
        value.chop(3);
      bool ok = false;
      const qint64 number = value.trimmed().toLongLong(&ok);
      if (ok)
        kib = number;
      break;
    }
    if (!kib)
      return std::nullopt;
    bytes += *kib * 1024;
  }
  return bytes;
}

qint64 wholeMiB(std::optional<qint64> bytes) {
  return bytes ? *bytes >> 20 : -1;
}

}  // namespace

qint64 workingSetMB() {
  return wholeMiB(sumOfKibLines(readProcFile("/proc/self/status"), {"VmRSS"}));
}

qint64 privateMemoryMB() {
  return wholeMiB(
      sumOfKibLines(readProcFile("/proc/self/smaps_rollup"), {"Private_Clean", "Private_Dirty", "Swap"}));
}

qint64 cpuTimeMs() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0)
    return -1;
  const auto ms = [](const timeval& t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

qint64 processAgeMs() {
  const std::optional<qint64> startTicks = statField(readProcFile("/proc/self/stat"), 22);
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  timespec now{};
  if (!startTicks || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
    return -1;
  const qint64 nowMs = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  return nowMs - *startTicks * 1000 / ticksPerSecond;
}

std::optional<qint64> statField(const QByteArray& statLine, int field) {
  const qsizetype nameEnd = statLine.lastIndexOf(')');
  if (field < 3 || nameEnd < 0)
    return std::nullopt;
  // Field 3 is the first after the name.
  const QList<QByteArray> fields = statLine.mid(nameEnd + 1).simplified().split(' ');
  const qsizetype index = field - 3;
  if (index >= fields.size())
    return std::nullopt;
  bool ok = false;
  const qint64 value = fields.at(index).toLongLong(&ok);
  if (!ok)
    return std::nullopt;
  return value;
}
