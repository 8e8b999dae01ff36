/*
 * Opens a folder, checks the opened descriptor, and serves the file operations through that
 * descriptor. A StoreFolder exists only after the check has passed, and it owns the descriptor
 * until it is destroyed or moved from. Writing goes through a temporary file in the same folder,
 * because a rename replaces its target in one step only within one file system.
 */
#include "signing/store_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

namespace {

// The certificate folder is closed to group and others.
constexpr mode_t kCertificateFolderBits = 077;

// Checks the descriptor that will be used, not a path that could change meanwhile. With 077
// forbidden, mode 0750 leaves 050 and is refused, while 0700 leaves 0 and passes.
bool safeFolder(int fd, mode_t forbiddenModeBits) {
  struct stat info {};
  return fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & forbiddenModeBits) == 0;
}

bool ownRegularFile(const struct stat& info) {
  return S_ISREG(info.st_mode) && info.st_uid == geteuid();
}

QByteArray encoded(const QString& name) {
  return QFile::encodeName(name);
}

bool writeAll(int fd, const QByteArray& bytes) {
  const char* data = bytes.constData();
  size_t left = size_t(bytes.size());
  // write may take fewer bytes than it is offered, so the loop moves on by what was taken. An
  // interrupted call is repeated; a result of 0 counts as failure, as the loop might otherwise
  // never end.
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    data += written;
    left -= size_t(written);
  }
  return true;
}

// For a.p12 this gives .a.p12. followed by 16 hex digits and .tmp. Without enough random bytes the
// name is empty, which write treats as a refusal.
QByteArray temporaryName(const QString& name) {
  unsigned char random[8] = {};
  if (getrandom(random, sizeof random, 0) != ssize_t(sizeof random))
    return {};
  return "." + encoded(name) + "." + QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex() +
         ".tmp";
}

}  // namespace

QString certificateFolderPath() {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return data.isEmpty() || QDir::isRelativePath(data) ? QString() : data + QStringLiteral("/Kestrel/certificates");
}

std::optional<StoreFolder> StoreFolder::open(bool create) {
  return open(certificateFolderPath(), create, kCertificateFolderBits);
}

std::optional<StoreFolder> StoreFolder::open(const QString& path, bool create, mode_t forbiddenModeBits) {
  if (path.isEmpty() || QDir::isRelativePath(path))
    return std::nullopt;
  const QByteArray name = encoded(path);
  if (create) {
    // Only the parents are made here; mkdir makes the last folder itself so that it starts with
    // mode 0700. A failure of mkpath shows up as a failure of mkdir.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
      return std::nullopt;
  }
  // O_NOFOLLOW refuses a symbolic link in place of the folder itself.
  const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return std::nullopt;
  if (!safeFolder(fd, forbiddenModeBits)) {
    ::close(fd);
    return std::nullopt;
  }
  return StoreFolder(fd);
}

// The source gives up its descriptor, otherwise both destructors would close the same number.
StoreFolder::StoreFolder(StoreFolder&& other) noexcept : m_fd(other.m_fd) {
  other.m_fd = -1;
}

StoreFolder::~StoreFolder() {
  if (m_fd >= 0)
    ::close(m_fd);
}

QStringList StoreFolder::fileNames() const {
  QStringList names;
  // closedir closes the descriptor that fdopendir was given, so a duplicate is listed and m_fd
  // stays open.
  const int listed = fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
  DIR* folder = listed >= 0 ? fdopendir(listed) : nullptr;
  if (!folder) {
    if (listed >= 0)
      ::close(listed);
    return names;
  }
  // The duplicate shares its read position with m_fd, so without this a second listing would begin
  // where the last one ended.
  rewinddir(folder);
  while (const dirent* entry = readdir(folder)) {
    struct stat info {};
    if (fstatat(m_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
      names.append(QFile::decodeName(entry->d_name));
  }
  closedir(folder);
  return names;
}

bool StoreFolder::contains(const QString& name) const {
  struct stat info {};
  return fstatat(m_fd, encoded(name).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

std::optional<QByteArray> StoreFolder::read(const QString& name, qint64 largest) const {
  const int fd = openat(m_fd, encoded(name).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return std::nullopt;
  QFile file;
  struct stat info {};
  std::optional<QByteArray> bytes;
  // Owner, type and size are taken from the opened file, so they hold for the very file that is
  // read. QFile does not close a descriptor it was handed, hence the separate close below.
  if (fstat(fd, &info) == 0 && ownRegularFile(info) && info.st_size <= largest &&
      file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered))
    bytes = file.readAll();
  file.close();
  ::close(fd);
  return bytes;
}

bool StoreFolder::write(const QString& name, const QByteArray& bytes) const {
  struct stat present {};
  // A name that does not exist yet passes.
  if (fstatat(m_fd, encoded(name).constData(), &present, AT_SYMLINK_NOFOLLOW) == 0 && !ownRegularFile(present))
    return false;
  const QByteArray temporary = temporaryName(name);
  if (temporary.isEmpty())
    return false;
  // O_EXCL makes the call fail if the name already exists, so no existing file is written into.
  const int fd = openat(m_fd, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return false;
  // fchmod sets the exact mode whatever the umask took away. The fsync comes before the rename, so
  // the final name does not point at data that has not reached the disk.
  const bool written = fchmod(fd, 0600) == 0 && writeAll(fd, bytes) && fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || renameat(m_fd, temporary.constData(), m_fd, encoded(name).constData()) != 0) {
    unlinkat(m_fd, temporary.constData(), 0);
    return false;
  }
  // Makes the rename itself durable. Its result does not change the answer, since the new file is
  // already in place.
  fsync(m_fd);
  return true;
}

void StoreFolder::remove(const QString& name) const {
  unlinkat(m_fd, encoded(name).constData(), 0);
}
