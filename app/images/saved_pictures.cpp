#include "saved_pictures.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QtDebug>

#include <cerrno>
#include <optional>

namespace {

const QString kFolder = QStringLiteral("/Kestrel");
const QString kFileName = QStringLiteral("signatures.json");
// Far more than three data URLs of signature pictures ever take; a bigger
// file is not ours to load whole.
constexpr qint64 kLargestFile = 64 * 1024 * 1024;

// A file descriptor closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : m_fd(fd) {}
  Descriptor(Descriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&&) = delete;
  ~Descriptor() {
    if (m_fd >= 0)
      ::close(m_fd);
  }
  int get() const { return m_fd; }
  bool valid() const { return m_fd >= 0; }

 private:
  int m_fd;
};

QString folderPath() {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return data.isEmpty() || QDir::isRelativePath(data) ? QString() : data + kFolder;
}

// The program's data folder, when it is a real folder of this user that no
// one else may write to (else another user could swap the file under it).
// With create, a missing one is made first, closed to others.
Descriptor openFolder(bool create) {
  const QString path = folderPath();
  if (path.isEmpty())
    return Descriptor(-1);
  const QByteArray name = QFile::encodeName(path);
  if (create) {
    QDir().mkpath(QDir::cleanPath(path + QStringLiteral("/..")));
    if (mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
      return Descriptor(-1);
  }
  Descriptor folder(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  if (!folder.valid() || fstat(folder.get(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
      (info.st_mode & 022) != 0)
    return Descriptor(-1);
  return folder;
}

bool ownRegularFile(const struct stat& info) {
  return S_ISREG(info.st_mode) && info.st_uid == geteuid();
}

bool writeAll(int fd, const QByteArray& bytes) {
  const char* data = bytes.constData();
  size_t left = size_t(bytes.size());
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

QByteArray temporaryName() {
  unsigned char random[8] = {};
  if (getrandom(random, sizeof random, 0) != ssize_t(sizeof random))
    return {};
  return "." + QFile::encodeName(kFileName) + "." +
         QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex() + ".tmp";
}

std::optional<QByteArray> readFile(int folder) {
  Descriptor file(openat(folder, QFile::encodeName(kFileName).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  if (!file.valid() || fstat(file.get(), &info) != 0 || !ownRegularFile(info) || info.st_size > kLargestFile)
    return std::nullopt;
  QFile reader;
  if (!reader.open(file.get(), QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
    return std::nullopt;
  return reader.readAll();
}

}  // namespace

QString savedPicturesPath() {
  const QString folder = folderPath();
  return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + kFileName;
}

QStringList savedPicturesFromJson(const QByteArray& json) {
  const QJsonDocument document = QJsonDocument::fromJson(json);
  QStringList pictures;
  if (!document.isArray())
    return pictures;
  for (const QJsonValue& entry : document.array()) {
    const QString url = entry.toString();
    if (!entry.isString() || url.isEmpty() || pictures.contains(url))
      continue;
    pictures.append(url);
    if (pictures.size() == kSavedPictureCount)
      break;
  }
  return pictures;
}

QStringList readSavedPictures() {
  const Descriptor folder = openFolder(false);
  if (!folder.valid())
    return {};
  const std::optional<QByteArray> bytes = readFile(folder.get());
  return bytes ? savedPicturesFromJson(*bytes) : QStringList();
}

bool writeSavedPictures(const QStringList& pictures) {
  const Descriptor folder = openFolder(true);
  if (!folder.valid())
    return false;
  const QByteArray name = QFile::encodeName(kFileName);
  // Whatever stands in the file's place and is not this user's own file
  // (a link, a folder, someone else's file) is left alone.
  struct stat present {};
  if (fstatat(folder.get(), name.constData(), &present, AT_SYMLINK_NOFOLLOW) == 0 && !ownRegularFile(present))
    return false;
  const QByteArray temporary = temporaryName();
  if (temporary.isEmpty())
    return false;
  const QByteArray bytes = QJsonDocument(QJsonArray::fromStringList(pictures)).toJson(QJsonDocument::Compact);
  // Created closed to others before the first byte goes in.
  const int fd =
      openat(folder.get(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return false;
  const bool written = fchmod(fd, 0600) == 0 && writeAll(fd, bytes) && fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || renameat(folder.get(), temporary.constData(), folder.get(), name.constData()) != 0) {
    unlinkat(folder.get(), temporary.constData(), 0);
    return false;
  }
  fsync(folder.get());
  return true;
}

namespace {

QStringList stored(const QStringList& pictures) {
  if (!writeSavedPictures(pictures))
    qWarning("Kestrel: the saved signature pictures could not be written to %s",
             qPrintable(savedPicturesPath()));
  return pictures;
}

}  // namespace

QStringList rememberSavedPicture(const QString& url) {
  const QStringList old = readSavedPictures();
  if (url.isEmpty())
    return old;
  QStringList pictures{url};
  for (const QString& picture : old) {
    if (pictures.size() == kSavedPictureCount)
      break;
    if (picture != url)
      pictures.append(picture);
  }
  return stored(pictures);
}

QStringList forgetSavedPicture(const QString& url) {
  QStringList pictures = readSavedPictures();
  pictures.removeAll(url);
  return stored(pictures);
}
