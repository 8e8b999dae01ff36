#pragma once
// FileChoice: the file a chooser suggests and the files it chose, as
// QtQuick.Dialogs' FileDialog holds them (the window's choosers are built on
// it, qml/window/FileChooser.qml): setting selectedFile makes it the one
// file of selectedFiles.

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class FileChoice : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_DISABLE_COPY_MOVE(FileChoice)
  Q_PROPERTY(QUrl selectedFile READ selectedFile WRITE setSelectedFile NOTIFY selectionChanged)
  Q_PROPERTY(QList<QUrl> selectedFiles READ selectedFiles NOTIFY selectionChanged)

public:
  explicit FileChoice(QObject* parent = nullptr) : QObject(parent) {}

  QUrl selectedFile() const { return m_files.isEmpty() ? QUrl() : m_files.first(); }
  void setSelectedFile(const QUrl& file);
  QList<QUrl> selectedFiles() const { return m_files; }

  // The files chosen, by their absolute paths.
  Q_INVOKABLE void setChosen(const QStringList& paths);

signals:
  void selectionChanged();

private:
  QList<QUrl> m_files;
};
