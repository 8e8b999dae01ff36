#pragma once
// The voice pack's install marker and the check of the files it lists.
//
// "installed.txt" holds the pack's name line, then one line per file of
// the "engine" and "model" folders: its size in bytes, its SHA-256 digest
// in lower-case hexadecimal and its path under the pack folder ("model/
// voice.bin"), separated by single spaces. A pack passes the check only
// when its folders and files are its user's own, writable by no one else,
// no link or unlisted file lies among them, and every listed file has its
// size and digest; the speech library is loaded only from such a pack.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace pack_files {

// The marker's first line, without its line feed.
inline constexpr char kMarkerLine[] = "supertonic-3 int8 2026-05-11 / sherpa-onnx 1.13.8";
inline constexpr char kMarkerName[] = "installed.txt";

// Digests already worked out, by file identity, so that a pack read again
// unchanged is only looked at, not read. A file written since, in place or
// anew, has another change time or inode.
class DigestCache {
 public:
  QByteArray digest(const QString& path, dev_t dev, ino_t ino, off_t size, const struct timespec& mtime,
                    const struct timespec& ctime);

 private:
  struct Entry {
    dev_t dev;
    ino_t ino;
    off_t size;
    long long mtimeNs, ctimeNs;
    QByteArray digest;
  };
  QHash<QString, Entry> m_entries;
};

struct Listing {
  bool ok = false;
  QStringList paths;  // as the marker lists them, relative to the pack folder
};

// The pack at dir checked as above; the listed paths when it passes.
Listing check(const QString& dir, DigestCache* cache = nullptr);

// Writes the marker of the files now in dir's "engine" and "model" folders
// (last step of an installation). False when a file cannot be read or the
// marker cannot be written.
bool writeMarker(const QString& dir);

// The SHA-256 digest of a file as lower-case hexadecimal; empty when it
// cannot be read.
QByteArray fileDigest(const QString& path);

}  // namespace pack_files
