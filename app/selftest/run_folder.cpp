/*
 * Guards what a run may overwrite. claimRunFolder comes first and accepts or refuses the folder;
 * removeFromRunFolder then deletes single entries in it, without checking the marker itself.
 */
#include "run_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "document/file_identity.h"

namespace SelfTest {

namespace {

bool holdsMarker(const QDir& dir) {
  // A link bearing the marker's name doesn't count, since an earlier run writes a plain file.
  const QFileInfo marker(dir.filePath(QLatin1String(kRunMarker)));
  return marker.isFile() && !marker.isSymLink();
}

QString quoted(const QString& path) { return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"'); }

}  // namespace

QString claimRunFolder(const QString& outDir, const QString& documentPath) {
  if (outDir.isEmpty())
    return QStringLiteral("no output folder was given");
  const QFileInfo folder(outDir);
  const QDir dir(outDir);
  // exists() follows links and is false for a dangling one, so isSymLink() brings that case in
  // here too, where isDir() refuses it.
  if (folder.exists() || folder.isSymLink()) {
    if (!folder.isDir())
      return QStringLiteral("the output folder %1 is not a folder").arg(quoted(outDir));
    // Hidden and system entries count as well: a folder holding nothing but dot files is not
    // empty.
    const bool empty =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
    if (!empty && !holdsMarker(dir))
      return QStringLiteral("the output folder %1 holds other files; give an empty folder or one an earlier "
                            "run left %2 in")
          .arg(quoted(outDir), QLatin1String(kRunMarker));
    // The run replaces work.pdf and rewrites what else it names there.
    const QFileInfo document(documentPath);
    // First the document's own folder is compared, then the document with work.pdf itself, which
    // it could be under another path.
    if (sameFileOnDisk(document.absolutePath(), outDir) ||
        sameFileOnDisk(documentPath, dir.filePath(QStringLiteral("work.pdf"))))
      return QStringLiteral("the document %1 lies in the output folder %2, which the run rewrites")
          .arg(quoted(documentPath), quoted(outDir));
  } else if (!QDir().mkpath(outDir)) {
    return QStringLiteral("the output folder %1 cannot be made").arg(quoted(outDir));
  }
  if (holdsMarker(dir))
    return {};
  // Reached only for a new or an empty folder. Failing to write the marker doubles as the test
  // that the folder is writable.
  QFile marker(dir.filePath(QLatin1String(kRunMarker)));
  if (!marker.open(QIODevice::WriteOnly | QIODevice::Text) ||
      marker.write("Kestrel's scripted runs write here; the next run replaces these files.\n") < 0)
    return QStringLiteral("the output folder %1 cannot be written: %2").arg(quoted(outDir), marker.errorString());
  return {};
}

bool removeFromRunFolder(const QString& outDir, const QString& name) {
  // An empty name or "." would mean the run folder itself, ".." its parent, and a separator would
  // reach into other folders.
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/')) ||
      name.contains(QLatin1Char('\\')))
    return false;
  const QString path = QDir(outDir).filePath(name);
  const QFileInfo entry(path);
  // Asked before exists(), which is false for a dangling link and would report it as gone.
  if (entry.isSymLink())
    return false;
  if (!entry.exists())
    return true;
  // Links further down are removed themselves, not what they point at.
  if (entry.isDir())
    return QDir(path).removeRecursively();
  return QFile::remove(path);
}

}  // namespace SelfTest
