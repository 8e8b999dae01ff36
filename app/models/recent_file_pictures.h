#pragma once
// The recent files' card pictures on disk, in <cache>/thumbs/: one PNG per
// version of a file, named by the digest of the file's identity (a.pdf and
// A.pdf have two) and by the version, the file's size and modification time.
// A file that changed has no picture until one is drawn of what it is now:
// the picture of an earlier version is never found for it.

#include <QString>

class QImage;

namespace recentFilePictures {

// The version of the file as it is now; empty when there is no such file.
QString versionOf(const QString& path);
// Where the picture of that version of the file lies; the folder is made
// when missing.
QString pathOf(const QString& path, const QString& version);
// Writes the picture of that version whole or not at all, then removes the
// file's other pictures. False when nothing was written, as when the file
// is no longer that version: a picture drawn late of an older one must not
// take the place of the newer one's. Safe on any thread.
bool store(const QString& path, const QString& version, const QImage& image);
// Removes every picture of the file.
void removeAll(const QString& path);

}  // namespace recentFilePictures
