/*
 * Paths are compared either as resolved text, which also works for a file not on disk, or by
 * device and inode, which needs both files to exist.
 */
#include "file_identity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

QString fileIdentity(const QString& path) {
  if (path.isEmpty())
    return {};
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool sameFile(const QString& a, const QString& b) {
  // Two empty paths are not one file, although their identities are equal.
  return !a.isEmpty() && fileIdentity(a) == fileIdentity(b);
}

bool sameStoredFile(const QString& a, const QString& b) {
  struct stat first{};
  struct stat second{};
  return !a.isEmpty() && !b.isEmpty() && ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
         ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}
