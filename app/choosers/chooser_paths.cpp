/*
 * Turns typed text, start candidates, page lists and filter strings into plain values, keeping no
 * state between calls beyond compiled patterns. Typed text is first split into names, then each
 * name is made absolute and clean, and only then is the disk asked what it is. The answers hold
 * for the moment of the call, so a file can still appear or vanish before the caller acts on one.
 */
#include "chooser_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace chooser {
namespace {

QString absoluteOf(const QString& name, const QString& folder) {
  QString path = name;
  if (path == QLatin1String("~"))
    path = QDir::homePath();
  else if (path.startsWith(QLatin1String("~/")))
    path = QDir::homePath() + path.mid(1);
  if (QDir::isRelativePath(path))
    path = QDir(folder).filePath(path);
  // Cleaning also drops a trailing slash, so callers who care about one must look at the typed
  // name.
  return QDir::cleanPath(path);
}

// Quoted names one by one; text without a quote is one name.
QStringList namesIn(const QString& text, bool several) {
  const QString trimmed = text.trimmed();
  if (!trimmed.startsWith(QLatin1Char('"')))
    return trimmed.isEmpty() ? QStringList() : QStringList{trimmed};
  // An opening quote that is never closed matches nothing, so the text then counts as blank.
  static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
  QStringList names;
  for (auto it = quoted.globalMatch(trimmed); it.hasNext();) {
    const QString name = it.next().captured(1).trimmed();
    if (!name.isEmpty())
      names << name;
  }
  // Where one name is wanted, several quoted ones are not cut down to the first: the whole text,
  // quotes included, is taken as a single name.
  if (!several && names.size() > 1)
    return {trimmed};
  return names;
}

}  // namespace

Typed resolveTyped(const QString& text, const QString& folder, Mode mode, const QString& defaultSuffix) {
  Typed out;
  const QStringList names = namesIn(text, mode == Mode::OpenMany);
  if (names.isEmpty())
    return out;
  // Only OpenMany can yield more than one name, so a save is always settled inside this branch.
  if (names.size() == 1) {
    QString path = absoluteOf(names.first(), folder);
    if (QFileInfo(path).isDir()) {
      out.kind = Typed::Folder;
      out.folder = path;
      return out;
    }
    if (mode == Mode::Save) {
      // "out/" names a folder, never a file.
      if (names.first().endsWith(QLatin1Char('/')) || !QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
        out.kind = Typed::MissingFolder;
        // For "new/a.pdf" the missing folder is the parent, "new"; for "new/" it is the path
        // itself.
        out.path = names.first().endsWith(QLatin1Char('/')) ? path : QFileInfo(path).absolutePath();
        return out;
      }
      const QString suffix = QLatin1Char('.') + defaultSuffix;
      // With "pdf" as the suffix, "a.PDF" is kept and "a.txt" becomes "a.txt.pdf".
      if (!defaultSuffix.isEmpty() && !path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
      // The suffix may make the name a folder's, which no file can replace.
      if (QFileInfo(path).isDir()) {
        out.kind = Typed::Folder;
        out.folder = path;
        return out;
      }
      out.kind = Typed::Files;
      out.files = {path};
      return out;
    }
  }
  for (const QString& name : names) {
    const QString path = absoluteOf(name, folder);
    if (!QFileInfo(path).isFile()) {
      out.kind = Typed::MissingFile;
      out.path = path;
      // All or nothing: one missing name discards the files gathered before it.
      out.files.clear();
      return out;
    }
    out.files << path;
  }
  out.kind = Typed::Files;
  return out;
}

QString startFolder(const QStringList& candidates) {
  for (const QString& candidate : candidates) {
    if (candidate.isEmpty() || QDir::isRelativePath(candidate))
      continue;
    const QFileInfo info(candidate);
    if (info.isDir())
      return QDir::cleanPath(info.absoluteFilePath());
    // A file that is gone still leads to its folder if that exists.
    if (QFileInfo(info.absolutePath()).isDir())
      return QDir::cleanPath(info.absolutePath());
  }
  return QDir::homePath();
}

QString pageRanges(QList<int> pages) {
  std::sort(pages.begin(), pages.end());
  // Runs need distinct neighbours: with a duplicate left in, {2, 2, 3} would give "3, 3-4" instead
  // of "3-4".
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  QStringList parts;
  for (qsizetype i = 0; i < pages.size();) {
    qsizetype last = i;
    while (last + 1 < pages.size() && pages.at(last + 1) == pages.at(last) + 1)
      ++last;
    parts << (last == i ? QString::number(pages.at(i) + 1)
                        : QStringLiteral("%1-%2").arg(pages.at(i) + 1).arg(pages.at(last) + 1));
    i = last + 1;
  }
  return parts.join(QLatin1String(", "));
}

QStringList filterPatterns(const QString& filter) {
  // Only a group closing the text counts, so "Scans (old) (*.pdf)" gives "*.pdf".
  static const QRegularExpression inParentheses(QStringLiteral("\\(([^()]*)\\)\\s*$"));
  const QRegularExpressionMatch match = inParentheses.match(filter);
  const QString patterns = match.hasMatch() ? match.captured(1) : filter;
  QStringList out = patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (out.isEmpty())
    out << QStringLiteral("*");
  return out;
}

}  // namespace chooser
