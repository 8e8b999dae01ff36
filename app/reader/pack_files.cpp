/*
 * Walks the pack's folders into a sorted list of relative paths, and either writes that list with
 * sizes and digests into the marker or compares it with a marker already there. Writing and
 * checking share the walk, so they agree on what counts as a file of the pack. The check goes from
 * cheap to costly: ownership and form first, then the two lists, then for each file its size
 * before its digest. Whatever goes wrong on the way gives a plain false or a Listing that is not
 * ok.
 */
#include "pack_files.h"

#include "sha256_stream.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace pack_files {
namespace {

constexpr const char* kFolders[] = {"engine", "model"};

long long nanoseconds(const struct timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

// Owned by this user and writable by no one else: what another account
// could change is never loaded.
bool ownAndPrivate(const struct stat& st) {
  // Mode 0644 passes and 0664 does not: others may read, but not write.
  return st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// lstat looks at a link itself, not at its target, so a link is neither a folder nor a regular
// file to the callers.
bool statPath(const QString& path, struct stat* st) { return ::lstat(QFile::encodeName(path).constData(), st) == 0; }

bool safeFolder(const QString& path) {
  struct stat st;
  return statPath(path, &st) && S_ISDIR(st.st_mode) && ownAndPrivate(st);
}

// Every regular file under dir/folder, as paths relative to dir; false on a
// link, another kind of entry, a folder others may write, or a read error.
bool collectFiles(const QString& dir, const QString& rel, QStringList* out) {
  const QString path = dir + QLatin1Char('/') + rel;
  if (!safeFolder(path))
    return false;
  DIR* d = ::opendir(QFile::encodeName(path).constData());
  if (!d)
    return false;
  bool ok = true;
  while (const dirent* e = ::readdir(d)) {
    const QString name = QFile::decodeName(e->d_name);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
      continue;
    const QString child = rel + QLatin1Char('/') + name;
    struct stat st;
    if (!statPath(dir + QLatin1Char('/') + child, &st)) {
      ok = false;
    } else if (S_ISDIR(st.st_mode)) {
      // The whole recursion appends to one list, so after a false it may hold part of the files;
      // the callers then give the list up.
      ok = collectFiles(dir, child, out);
    } else if (S_ISREG(st.st_mode)) {
      out->append(child);
    } else {
      ok = false;
    }
    if (!ok)
      break;
  }
  ::closedir(d);
  return ok;
}

bool packFiles(const QString& dir, QStringList* out) {
  for (const char* folder : kFolders) {
    // A folder not there holds no file; the caller decides what must exist.
    struct stat st;
    if (!statPath(dir + QLatin1Char('/') + QLatin1String(folder), &st) && errno == ENOENT)
      continue;
    if (!collectFiles(dir, QLatin1String(folder), out))
      return false;
  }
  // readdir promises no order. Sorted, the list can be compared with the marker's by a single !=.
  out->sort();
  return true;
}

struct MarkerEntry {
  qint64 size;
  QByteArray digest;
  QString path;
};

bool parseMarker(const QString& dir, QList<MarkerEntry>* entries) {
  const QString path = dir + QLatin1Char('/') + QLatin1String(kMarkerName);
  struct stat st;
  if (!statPath(path, &st) || !S_ISREG(st.st_mode) || !ownAndPrivate(st) || st.st_size > (1 << 20))
    return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  const QList<QByteArray> lines = file.readAll().split('\n');
  // The name line, the file lines, and the empty piece after the last line feed.
  if (lines.size() < 2 || lines.first() != kMarkerLine || !lines.last().isEmpty())
    return false;
  for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
    const QByteArray& line = lines.at(i);
    // Only the first two spaces separate fields, so a path may hold spaces itself: a line ending
    // in "model/a b.bin" gives that whole path.
    const qsizetype a = line.indexOf(' ');
    const qsizetype b = a < 0 ? -1 : line.indexOf(' ', a + 1);
    if (b < 0)
      return false;
    bool numeric = false;
    const qint64 size = line.left(a).toLongLong(&numeric);
    const QByteArray digest = line.mid(a + 1, b - a - 1);
    if (!numeric || size < 0 || digest.size() != 64 || digest != digest.toLower())
      return false;
    entries->append({size, digest, QString::fromUtf8(line.mid(b + 1))});
  }
  return true;
}

}  // namespace

QByteArray DigestCache::digest(const QString& path, dev_t dev, ino_t ino, off_t size, const struct timespec& mtime,
                               const struct timespec& ctime) {
  // The change time is compared as well as the modification time, because a program can set the
  // latter back after writing but not the former.
  const auto it = m_entries.constFind(path);
  if (it != m_entries.cend() && it->dev == dev && it->ino == ino && it->size == size &&
      it->mtimeNs == nanoseconds(mtime) && it->ctimeNs == nanoseconds(ctime))
    return it->digest;
  const QByteArray d = fileDigest(path);
  if (!d.isEmpty())
    m_entries.insert(path, {dev, ino, size, nanoseconds(mtime), nanoseconds(ctime), d});
  return d;
}

QByteArray fileDigest(const QString& path) {
  Sha256Stream digest;
  return digest.addFile(path) ? digest.hex() : QByteArray();
}

Listing check(const QString& dir, DigestCache* cache) {
  Listing result;
  if (!safeFolder(dir))
    return result;
  QList<MarkerEntry> entries;
  QStringList present;
  if (!parseMarker(dir, &entries) || !packFiles(dir, &present))
    return result;
  QStringList listed;
  for (const MarkerEntry& e : entries)
    listed.append(e.path);
  // A path listed twice makes this list longer than the walk's, and "../x" equals nothing the walk
  // finds: both are refused before any path from the marker is opened.
  listed.sort();
  // The same files: nothing unlisted beside them, nothing listed gone.
  if (listed != present)
    return result;
  DigestCache local;
  DigestCache& digests = cache ? *cache : local;
  for (const MarkerEntry& e : entries) {
    const QString path = dir + QLatin1Char('/') + e.path;
    struct stat st;
    // The walk tested the ownership of folders only; that of the files is tested here. A wrong
    // size spares the hashing.
    if (!statPath(path, &st) || !ownAndPrivate(st) || st.st_size != e.size)
      return result;
    if (digests.digest(path, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim) != e.digest)
      return result;
  }
  result.ok = true;
  result.paths = listed;
  return result;
}

bool writeMarker(const QString& dir) {
  QStringList files;
  if (!packFiles(dir, &files))
    return false;
  QByteArray text = QByteArray(kMarkerLine) + '\n';
  for (const QString& rel : files) {
    const QString path = dir + QLatin1Char('/') + rel;
    const QByteArray digest = fileDigest(path);
    if (digest.isEmpty())
      return false;
    text += QByteArray::number(QFileInfo(path).size()) + ' ' + digest + ' ' + rel.toUtf8() + '\n';
  }
  // QSaveFile writes a temporary file and renames it on commit, so a return before that leaves an
  // earlier marker as it was.
  QSaveFile marker(dir + QLatin1Char('/') + QLatin1String(kMarkerName));
  if (!marker.open(QIODevice::WriteOnly) || marker.write(text) != text.size())
    return false;
  // The check refuses a marker others may write; the umask may allow it.
  if (!marker.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    return false;
  return marker.commit();
}

}  // namespace pack_files
