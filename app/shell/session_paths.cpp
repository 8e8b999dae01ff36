#include "session_paths.h"

#include <QDir>
#include <QFileInfo>

QStringList restorableSessionPaths(const QStringList& paths) {
  // Compared exactly, as file names are here: /tmp/Kestrel_notes.pdf is the
  // user's own file.
  const QString temp = QDir::tempPath();
  const QString scratchFile = temp + QStringLiteral("/kestrel_");
  const QString scratchFolder = temp + QStringLiteral("/kestreltest/");
  QStringList kept;
  for (const QString& path : paths) {
    const QString forward = QDir::fromNativeSeparators(path);
    if (forward.startsWith(scratchFile) || forward.startsWith(scratchFolder) || !QFileInfo::exists(path))
      continue;
    kept.append(path);
  }
  return kept;
}
