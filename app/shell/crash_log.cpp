/*
 * Fills the crash writer's shared state while the program still runs normally. The install step
 * opens the log folder and stores the file name, header and time offset as plain bytes, then hooks
 * Qt's message handler, so that messages land in the state's ring before being passed on. On a
 * later start, takePendingCrashLog looks in the folder given to install, or in the default one if
 * none was given.
 */
#include "crash_log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTime>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

#include "crash_report.h"

namespace {

std::mutex g_ringLock;
QtMessageHandler g_previousHandler = nullptr;
QString g_folder;

// Copies at most max bytes of UTF-8 without cutting a character in two.
void copyUtf8(char* out, std::size_t capacity, const QByteArray& utf8) {
  // One byte is kept for the terminator, so capacity must be at least 1.
  std::size_t n = std::min<std::size_t>(std::size_t(utf8.size()), capacity - 1);
  // If the first byte left out continues a character, the cut steps back past that character's
  // lead byte: "ab€" (5 bytes) with capacity 4 goes from n = 3 to 2.
  while (n > 0 && n < std::size_t(utf8.size()) && (uchar(utf8[qsizetype(n)]) & 0xC0) == 0x80)
    --n;
  std::memcpy(out, utf8.constData(), n);
  out[n] = '\0';
}

void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  QString line = QTime::currentTime().toString(QStringLiteral("HH:mm:ss ")) + message;
  // One message, one line of the log.
  line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  {
    // The previous handler runs after this block, so slow output there does not hold up other
    // logging threads.
    const std::lock_guard<std::mutex> lock(g_ringLock);
    crash_report::State& s = crash_report::state();
    copyUtf8(s.ring[s.nextSlot], crash_report::kSlotBytes, line.toUtf8());
    // Once the ring has wrapped, nextSlot is also the oldest message, where the writer starts
    // reading.
    s.nextSlot = (s.nextSlot + 1) % crash_report::kRingSlots;
  }
  if (g_previousHandler)
    g_previousHandler(type, context, message);
}

long localUtcOffsetSeconds() {
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  return local.tm_gmtoff;
}

QString logPathIn(const QString& folder) { return QDir(folder).absoluteFilePath(CrashLog::fileName()); }

}  // namespace

QString CrashLog::defaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Kestrel");
}

QString CrashLog::fileName() {
  const QString app = QCoreApplication::applicationName();
  return app == QLatin1String("Kestrel") ? QStringLiteral("crash.log") : app + QStringLiteral("-crash.log");
}

bool CrashLog::install(const QString& folder) {
  crash_report::State& s = crash_report::state();
  if (s.folderFd >= 0)
    return true;
  g_folder = folder;
  if (QDir().mkpath(folder))
    s.folderFd = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  copyUtf8(s.fileName, sizeof s.fileName, QFile::encodeName(fileName()));
  const QString header =
      QStringLiteral("Kestrel %1 · %2 (%3)")
          .arg(QCoreApplication::applicationVersion(), QSysInfo::prettyProductName(), QSysInfo::kernelVersion());
  copyUtf8(s.header, sizeof s.header, header.toUtf8());
  // Looked up now because localtime_r is not async-signal-safe.
  s.utcOffsetSeconds = localUtcOffsetSeconds();
  g_previousHandler = qInstallMessageHandler(recordMessage);
  crash_report::installSignalHandlers();
  return s.folderFd >= 0;
}

QString CrashLog::takePendingCrashLog() {
  const QFileInfo log(logPathIn(g_folder.isEmpty() ? defaultFolder() : g_folder));
  if (!log.isFile())
    return {};
  const qint64 modified = log.lastModified().toSecsSinceEpoch();
  QSettings settings;
  // A missing setting counts as 0, so a first log is always newer.
  if (modified <= settings.value(QStringLiteral("crashLogSeen"), 0).toLongLong())
    return {};
  settings.setValue(QStringLiteral("crashLogSeen"), modified);
  return log.absoluteFilePath();
}

void CrashLog::writeTestReport() {
  crash_report::write("test report", reinterpret_cast<const void*>(&CrashLog::writeTestReport), nullptr);
}
