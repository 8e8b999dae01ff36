#pragma once
// A folder of this user that holds private files: the certificate folder,
// $XDG_DATA_HOME/Kestrel/certificates, or another one with a rule of its
// own. It is used only while it is a real folder of this user whose mode
// has none of the bits its rule forbids; otherwise nothing in it is read or
// written. Files are reached relative to the opened folder, so a folder
// swapped after the check is not followed, and only this user's own regular
// files are read or written over.

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <limits>
#include <optional>

// Empty when the data folder is unknown or not absolute.
QString certificateFolderPath();

class StoreFolder {
 public:
  // The certificate folder when it is safe to use: closed to group and
  // others. With create, a missing folder is made (mode 0700) first.
  static std::optional<StoreFolder> open(bool create);
  // The folder at an absolute path when it is safe to use: its mode has
  // none of forbiddenModeBits (077 closes it to group and others, 022 lets
  // no one else write in it). With create, a missing folder is made (mode
  // 0700) first, and the folders above it as needed.
  static std::optional<StoreFolder> open(const QString& path, bool create, mode_t forbiddenModeBits);

  StoreFolder(StoreFolder&& other) noexcept;
  StoreFolder& operator=(StoreFolder&&) = delete;
  StoreFolder(const StoreFolder&) = delete;
  StoreFolder& operator=(const StoreFolder&) = delete;
  ~StoreFolder();

  // The names of the regular files in the folder.
  QStringList fileNames() const;
  bool contains(const QString& name) const;
  // The bytes of a regular file of this user; nothing when it cannot be
  // read or holds more than largest bytes.
  std::optional<QByteArray> read(const QString& name, qint64 largest = std::numeric_limits<qint64>::max()) const;
  // Writes the file whole (mode 0600) through a temporary file renamed
  // over it, so a reader sees the old file or the new one, never a mix.
  // Whatever stands in the file's place and is not this user's regular
  // file (a link, a folder, another user's file) is left alone, and the
  // write refused.
  bool write(const QString& name, const QByteArray& bytes) const;
  void remove(const QString& name) const;

 private:
  explicit StoreFolder(int fd) : m_fd(fd) {}
  int m_fd = -1;
};
