#include "secret_key_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/crypto.h>

#include <cerrno>
#include <cstring>

namespace {

// Closes a descriptor on every way out.
class Fd {
 public:
  explicit Fd(int fd) : m_fd(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (m_fd >= 0)
      ::close(m_fd);
  }
  int get() const { return m_fd; }
  bool valid() const { return m_fd >= 0; }

 private:
  int m_fd;
};

bool fillRandom(unsigned char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t got = getrandom(bytes, size, 0);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      return false;
    bytes += got;
    size -= size_t(got);
  }
  return true;
}

bool writeAll(int fd, const unsigned char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    bytes += written;
    size -= size_t(written);
  }
  return true;
}

// Reads up to size bytes; the count read, or -1.
ssize_t readUpTo(int fd, unsigned char* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd, bytes + done, size - done);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return -1;
    if (got == 0)
      break;
    done += size_t(got);
  }
  return ssize_t(done);
}

QString refusal(const char* what, const QString& path) {
  return QString::fromLatin1(what).arg(path);
}

QString readKey(int fd, const QString& path, SecretKey* key) {
  struct stat info {};
  if (fstat(fd, &info) != 0)
    return refusal("the key file %1 cannot be examined", path);
  if (!S_ISREG(info.st_mode))
    return refusal("the key file %1 is not a regular file", path);
  if (info.st_uid != geteuid())
    return refusal("the key file %1 belongs to another user", path);
  if ((info.st_mode & 077) != 0)
    return refusal("the key file %1 is open to other users (mode %2)", path)
        .arg(QString::number(info.st_mode & 07777, 8));
  if (info.st_size != off_t(kSecretKeySize))
    return refusal("the key file %1 is not %2 bytes long", path).arg(kSecretKeySize);
  // One byte more than the key, so a file grown since the check is caught too.
  unsigned char bytes[kSecretKeySize + 1];
  const ssize_t got = readUpTo(fd, bytes, sizeof bytes);
  QString failure;
  if (got < 0)
    failure = refusal("the key file %1 cannot be read", path);
  else if (size_t(got) != kSecretKeySize)
    failure = refusal("the key file %1 is not %2 bytes long", path).arg(kSecretKeySize);
  else
    memcpy(key->data(), bytes, kSecretKeySize);
  OPENSSL_cleanse(bytes, sizeof bytes);
  return failure;
}

enum class Made { Made, Exists, Failed };

// Writes a new key under a temporary name and links it into place: the link
// fails when another process made the key meanwhile, and a reader never sees
// a half-written key.
Made makeKey(int folder, const QByteArray& name) {
  SecretKey fresh;
  unsigned char tag[8] = {};
  if (!fillRandom(fresh.data(), kSecretKeySize) || !fillRandom(tag, sizeof tag))
    return Made::Failed;
  const QByteArray temporary =
      "." + name + "." + QByteArray(reinterpret_cast<const char*>(tag), sizeof tag).toHex() + ".tmp";
  Made made = Made::Failed;
  {
    Fd fd(openat(folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid())
      return Made::Failed;
    if (fchmod(fd.get(), 0600) == 0 && writeAll(fd.get(), fresh.data(), kSecretKeySize) && fsync(fd.get()) == 0) {
      if (linkat(folder, temporary.constData(), folder, name.constData(), 0) == 0)
        made = Made::Made;
      else if (errno == EEXIST)
        made = Made::Exists;
    }
  }
  unlinkat(folder, temporary.constData(), 0);
  if (made == Made::Made)
    fsync(folder);
  return made;
}

}  // namespace

SecretKey::~SecretKey() {
  OPENSSL_cleanse(m_bytes, sizeof m_bytes);
}

QString loadSecretKey(const QString& path, bool create, SecretKey* key) {
  if (path.isEmpty() || QDir::isRelativePath(path))
    return QStringLiteral("the key file has no place (no data folder)");
  const QFileInfo where(path);
  const QString folderPath = where.absolutePath();
  const QByteArray folderName = QFile::encodeName(folderPath);
  const QByteArray name = QFile::encodeName(where.fileName());
  if (create) {
    QDir().mkpath(QFileInfo(folderPath).absolutePath());
    if (mkdir(folderName.constData(), 0700) != 0 && errno != EEXIST)
      return refusal("the key's folder %1 cannot be made", folderPath);
  }
  // Everything below is reached through the opened folder, so a folder
  // swapped after its check is not followed.
  const Fd folder(::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.valid()) {
    if (errno == ENOENT)
      return refusal("there is no key file %1", path);
    return refusal("the key's folder %1 cannot be opened", folderPath);
  }
  struct stat info {};
  if (fstat(folder.get(), &info) != 0 || info.st_uid != geteuid())
    return refusal("the key's folder %1 belongs to another user", folderPath);
  if ((info.st_mode & 022) != 0)
    return refusal("other users may write in the key's folder %1", folderPath);

  // Twice at most: a key another process made between our look and our
  // link is read on the second round.
  for (int round = 0; round < 2; ++round) {
    // O_NONBLOCK: a pipe put in the key's place is refused, not waited on.
    const Fd fd(openat(folder.get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.valid())
      return readKey(fd.get(), path, key);
    if (errno == ELOOP)
      return refusal("the key file %1 is a symbolic link", path);
    if (errno != ENOENT)
      return refusal("the key file %1 cannot be opened", path);
    if (!create)
      return refusal("there is no key file %1", path);
    // The key's folder is closed to everyone else from the key's birth on.
    if ((info.st_mode & 077) != 0 && fchmod(folder.get(), 0700) != 0)
      return refusal("the key's folder %1 cannot be closed to other users", folderPath);
    if (makeKey(folder.get(), name) == Made::Failed)
      return refusal("the key file %1 cannot be made", path);
  }
  return refusal("the key file %1 cannot be opened", path);
}
