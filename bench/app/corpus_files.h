// The corpus files the program's harnesses pick by size, read from the
// corpus manifest.
#pragma once

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <algorithm>

namespace harness {

inline QString corpusFile(const QString& relative) {
  return QDir(QStringLiteral(KESTREL_SHARED_DIR "/corpus")).absoluteFilePath(relative);
}

// The unencrypted corpus files with their page counts, in the manifest's
// order.
inline QList<QPair<int, QString>> unencryptedEntries() {
  QFile manifest(corpusFile(QStringLiteral("MANIFEST.tsv")));
  if (!manifest.open(QIODevice::ReadOnly))
    return {};
  manifest.readLine();
  QList<QPair<int, QString>> files;
  while (!manifest.atEnd()) {
    const QList<QByteArray> cells = manifest.readLine().split('\t');
    if (cells.size() > 3 && cells[3] == "no")
      files.append({cells[2].toInt(), corpusFile(QString::fromUtf8(cells[0]))});
  }
  return files;
}

inline QStringList unencryptedDocuments() {
  QStringList paths;
  for (const auto& entry : unencryptedEntries())
    paths << entry.second;
  return paths;
}

// The unencrypted corpus files with the most pages, most first.
inline QStringList largestDocuments(int count) {
  QList<QPair<int, QString>> files = unencryptedEntries();
  files.removeIf([](const auto& entry) { return entry.first <= 0; });
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  QStringList paths;
  for (qsizetype i = 0; i < files.size() && paths.size() < count; ++i)
    paths << files[i].second;
  return paths;
}

}  // namespace harness
