#pragma once
// ChooserSupport (QML's singleton of that name): what the window's file
// choosers ask of the program: whether the desktop's own dialogs serve,
// the folder a chooser starts in, the names it suggests, the places of the
// drawn chooser and what text typed into it means.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class ChooserSupport : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_DISABLE_COPY_MOVE(ChooserSupport)
  Q_PROPERTY(bool desktopDialogs READ desktopDialogs CONSTANT)

public:
  // The modes of QtQuick.Dialogs' FileDialog, by the same numbers.
  enum Mode { OpenFile = 0, OpenFiles = 1, SaveFile = 2 };
  Q_ENUM(Mode)

  explicit ChooserSupport(QObject* parent = nullptr);

  bool desktopDialogs() const { return m_desktopDialogs; }

  // The preset file's folder (or the preset folder), else the document's,
  // else the folder last chosen in, else the home folder.
  Q_INVOKABLE QString startFolder(const QString& preset, const QString& documentPath) const;
  // Keeps the folder of a chosen file for the next chooser.
  Q_INVOKABLE void remember(const QString& chosen);
  // The file extracted pages (from 0) are suggested to go into, beside the
  // document: "report - pages 3-5.pdf"; empty without a document file.
  Q_INVOKABLE QString extractName(const QString& documentPath, const QList<int>& pages) const;
  // Typed text against the folder shown: {kind: "none", "folder", "files" or
  // "error", folder, files (absolute paths), message (for "error")}, as a
  // plain value, whose members QML reads by name.
  Q_INVOKABLE QVariant resolve(const QString& text, const QString& folder, int mode,
                                  const QString& defaultSuffix) const;
  // The last part of a path.
  Q_INVOKABLE QString fileNameOf(const QString& path) const;
  // The folder above, or empty at the root.
  Q_INVOKABLE QString parentOf(const QString& folder) const;
  // The patterns of a name filter such as "PDF 문서 (*.pdf)".
  Q_INVOKABLE QStringList patternsOf(const QString& filter) const;
  // The drawn chooser's places, those that exist: {name, path, icon}.
  Q_INVOKABLE QVariantList places() const;

private:
  bool m_desktopDialogs = false;
};
