#pragma once
// The user's certificate folder, $XDG_DATA_HOME/Kestrel/certificates. It is
// used only while it is a real folder of this user closed to everyone else;
// otherwise nothing in it is read or written. Files are reached relative to
// the opened folder, so a folder swapped after the check is not followed.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Empty when the data folder is unknown or not absolute.
QString certificateFolderPath();

class StoreFolder {
 public:
  // The folder when it is safe to use; with create, a missing folder is
  // made (mode 0700) first.
  static std::optional<StoreFolder> open(bool create);

  StoreFolder(StoreFolder&& other) noexcept;
  StoreFolder& operator=(StoreFolder&&) = delete;
  StoreFolder(const StoreFolder&) = delete;
  StoreFolder& operator=(const StoreFolder&) = delete;
  ~StoreFolder();

  // The names of the regular files in the folder.
  QStringList fileNames() const;
  bool contains(const QString& name) const;
  // The bytes of a regular file; nothing when it cannot be read.
  std::optional<QByteArray> read(const QString& name) const;
  // Writes the file whole (mode 0600) through a temporary file renamed
  // over it, so a reader never sees part of it.
  bool write(const QString& name, const QByteArray& bytes) const;
  void remove(const QString& name) const;

 private:
  explicit StoreFolder(int fd) : m_fd(fd) {}
  int m_fd = -1;
};
