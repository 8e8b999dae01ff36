#include "recent_file_pictures.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>

#include "file_identity.h"

namespace {

// Held while a file's pictures are written or removed.
QMutex picturesLock;

QDir folder() {
  const QString path = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/thumbs");
  QDir().mkpath(path);
  return QDir(path);
}

// The exact identity is hashed: a.pdf and A.pdf are two files.
QString digestOf(const QString& path) {
  return QString::fromLatin1(
      QCryptographicHash::hash(fileIdentity(path).toUtf8(), QCryptographicHash::Sha1).toHex().left(20));
}

// Every picture of the file: this naming's and the single unversioned one
// earlier builds wrote.
QStringList picturesOf(const QDir& dir, const QString& digest) {
  return dir.entryList({digest + QStringLiteral("-*.png"), digest + QStringLiteral(".png")}, QDir::Files);
}

}  // namespace

namespace recentFilePictures {

QString versionOf(const QString& path) {
  const QFileInfo file(path);
  if (!file.isFile())
    return {};
  // Milliseconds: a save within the second of the one before is a new version.
  return QString::number(file.size(), 16) + QLatin1Char('-') +
         QString::number(file.lastModified().toMSecsSinceEpoch(), 16);
}

QString pathOf(const QString& path, const QString& version) {
  return folder().filePath(digestOf(path) + QLatin1Char('-') + version + QStringLiteral(".png"));
}

bool store(const QString& path, const QString& version, const QImage& image) {
  if (image.isNull() || version.isEmpty() || versionOf(path) != version)
    return false;
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
    return false;
  // Stores of two versions, drawn by two workers across a save, may
  // otherwise interleave: the older one, checked before the save, would
  // be written last and remove the newer picture.
  const QMutexLocker locked(&picturesLock);
  if (versionOf(path) != version)
    return false;
  const QString target = pathOf(path, version);
  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit())
    return false;
  QDir dir = folder();
  for (const QString& name : picturesOf(dir, digestOf(path)))
    if (dir.filePath(name) != target)
      dir.remove(name);
  return true;
}

void removeAll(const QString& path) {
  const QMutexLocker locked(&picturesLock);
  QDir dir = folder();
  for (const QString& name : picturesOf(dir, digestOf(path)))
    dir.remove(name);
}

}  // namespace recentFilePictures
