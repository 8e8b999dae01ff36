#pragma once
// Unpacks chosen members of a .tar.bz2 archive into one folder, each under
// its plain file name: the archive's folders are not made again. The voice
// pack unpacks its downloads with it, so nothing in an archive is trusted:
// sizes are checked against limits as soon as a header declares them, a
// name that could point anywhere else is skipped, links are neither made
// nor followed, and every file lands directly in the target folder.
//
// The archive is read as a stream: memory stays within two fixed buffers
// and one GNU long name or pax header of at most kMetaBytes.

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>

namespace TarBz2 {

// Largest GNU long-name or pax header member read; a larger one makes the
// archive invalid (a few hundred bytes of bzip2 can declare gigabytes).
inline constexpr qint64 kMetaBytes = qint64(1) << 20;

// What one archive may unpack to; past either, the archive is invalid and
// the member is not written. The defaults are the voice pack's.
struct Limits {
  qint64 memberBytes = qint64(2) << 30;  // any one member's data
  qint64 totalBytes = qint64(4) << 30;   // the whole tar stream, headers included
};

// Decides from a member's path (its name without the first folder, so
// "lib/x.dll" for "top/lib/x.dll") whether that regular file is written;
// an empty filter keeps none.
using Filter = std::function<bool(const QString& path)>;
// The fraction of the compressed archive read so far, 0 to 1.
using Progress = std::function<void(double fraction)>;

// Unpacks archivePath into targetDir (made with its parents when missing).
// A kept member "top/lib/x.dll" becomes targetDir/x.dll, a file of its
// own opened anew for its user only (0600): an entry of that name is
// replaced, never followed. Members whose name holds "..", whose file name
// is empty, "." or holds a NUL, and all that are not regular files (folders,
// symbolic and hard links, devices) are skipped.
//
// True when the archive was read to its end block. False on any failure,
// with the message in *error (translated in the context "TarBz2"), or when
// *cancel reads true, with *error empty; files written until then stay.
// error, progress and cancel may be null or empty. Runs, callbacks
// included, entirely on the calling thread; cancel is read at least once
// per 64 KiB of archive or 256 KiB of unpacked data.
bool extract(const QString& archivePath, const QString& targetDir, const Filter& keep, QString* error,
             const Progress& progress, const std::atomic<bool>* cancel, const Limits& limits = {});

}  // namespace TarBz2
