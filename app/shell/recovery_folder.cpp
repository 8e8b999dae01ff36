// The recovery folder, its file modes, and the locks that tell whose a
// record is: a process holds the exclusive lock of every record it wrote or
// restored for as long as the record is its own, and the kernel lets it go
// when the process ends in any way, so a lock that can be taken marks a
// record left behind.

#include "recovery_manager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

QString RecoveryManager::directory() {
  // Qt has no standard location for state, so the variable is read here.
  QString base = qEnvironmentVariable("XDG_STATE_HOME");
  if (base.isEmpty() || !QDir::isAbsolutePath(base))
    base = QDir::homePath() + QStringLiteral("/.local/state");
  return base + QLatin1Char('/') + QCoreApplication::applicationName() + QStringLiteral("/recovery");
}

bool RecoveryManager::isRecordId(const QString& id) {
  if (id.size() != 32)
    return false;
  for (const QChar c : id)
    if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
      return false;
  return true;
}

QString RecoveryManager::filePath(const QString& id, const char* suffix) {
  return directory() + QLatin1Char('/') + id + QLatin1String(suffix);
}

bool RecoveryManager::makeDirectory() {
  const QString dir = directory();
  if (!QDir().mkpath(dir))
    return false;
  // Copies of unsaved work are for their user's eyes only.
  return ::chmod(QFile::encodeName(dir).constData(), S_IRWXU) == 0;
}

int RecoveryManager::takeLock(const QString& id) {
  const int fd = ::open(QFile::encodeName(filePath(id, ".lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC,
                        S_IRUSR | S_IWUSR);
  if (fd < 0)
    return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool RecoveryManager::holdLock(const QString& id) {
  if (m_locks.contains(id))
    return true;
  const int fd = takeLock(id);
  if (fd < 0)
    return false;
  m_locks.insert(id, fd);
  return true;
}

void RecoveryManager::releaseLock(const QString& id) {
  const auto it = m_locks.constFind(id);
  if (it == m_locks.cend())
    return;
  ::close(it.value());
  m_locks.erase(it);
}

void RecoveryManager::removeRecordFiles(const QString& id) {
  // The work file is a name older builds left; it goes with the rest.
  for (const char* suffix : {".pdf", ".json", ".pdf.part", ".lock"})
    QFile::remove(filePath(id, suffix));
}

void RecoveryManager::removeFiles(const QString& id) {
  if (id.isEmpty())
    return;
  // Deleted while still held, so no other process takes the lock of a
  // record that is half gone.
  removeRecordFiles(id);
  releaseLock(id);
  m_liveIds.remove(id);
}
