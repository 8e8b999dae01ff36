/*
 * Both setters build the new list first and signal only when it differs from the held one, so
 * writing the same choice again is silent.
 */
#include "file_choice.h"

void FileChoice::setSelectedFile(const QUrl& file) {
  const QList<QUrl> files = file.isEmpty() ? QList<QUrl>() : QList<QUrl>{file};
  if (files == m_files)
    return;
  m_files = files;
  emit selectionChanged();
}

void FileChoice::setChosen(const QStringList& paths) {
  QList<QUrl> files;
  for (const QString& path : paths)
    files << QUrl::fromLocalFile(path);
  if (files == m_files)
    return;
  m_files = files;
  emit selectionChanged();
}
