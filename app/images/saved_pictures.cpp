/*
 * Keeps the short picture list as a compact JSON array in one file. Remembering and forgetting
 * both read the stored list, build a new one in memory and pass it to stored(), which writes the
 * whole list back. Nothing is cached between calls, so the file is the only state. The count limit
 * and the removal of duplicates are applied on reading and on remembering; writing takes the list
 * as given.
 */
#include "saved_pictures.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QtDebug>

#include <optional>

#include "signing/store_folder.h"

namespace {

const QString kFolder = QStringLiteral("/Kestrel");
const QString kFileName = QStringLiteral("signatures.json");
// Far more than three data URLs of signature pictures ever take; a bigger
// file is not ours to load whole.
constexpr qint64 kLargestFile = 64 * 1024 * 1024;
// No one else may write in the program's data folder, else another user
// could swap the file under it.
constexpr mode_t kDataFolderBits = 022;

QString folderPath() {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return data.isEmpty() || QDir::isRelativePath(data) ? QString() : data + kFolder;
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
    // toString() gives an empty string for an entry that is not a string. ["a", 5, "a", "", "b"]
    // yields a, b.
    if (!entry.isString() || url.isEmpty() || pictures.contains(url))
      continue;
    pictures.append(url);
    if (pictures.size() == kSavedPictureCount)
      break;
  }
  return pictures;
}

QStringList readSavedPictures() {
  const std::optional<StoreFolder> folder = StoreFolder::open(folderPath(), false, kDataFolderBits);
  const std::optional<QByteArray> bytes = folder ? folder->read(kFileName, kLargestFile) : std::nullopt;
  return bytes ? savedPicturesFromJson(*bytes) : QStringList();
}

bool writeSavedPictures(const QStringList& pictures) {
  const std::optional<StoreFolder> folder = StoreFolder::open(folderPath(), true, kDataFolderBits);
  return folder &&
         folder->write(kFileName, QJsonDocument(QJsonArray::fromStringList(pictures)).toJson(QJsonDocument::Compact));
}

namespace {

QStringList stored(const QStringList& pictures) {
  // A failed write is only logged: the caller still gets the new list, while the next read starts
  // from the file again.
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
  // With A, B, C stored, B gives B, A, C, and a new D gives D, A, B, so the oldest drops out.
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
