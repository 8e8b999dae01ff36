#pragma once
// One attached file written to disk on Qt's global pool under a lease of
// its document, so a large file never holds the window. The caller names
// the document (the job's `document`) and the file's key when the user
// picks the file, so a tab switched before the chooser is accepted still
// saves that document's file. The result comes back on the GUI thread by
// `finished`; a cancel drops it and leaves the target as it was when the
// write had not ended yet.

#include <QString>
#include <QtQml/qqmlregistration.h>

#include "document/document_pool_job.h"

class AttachmentSaver : public DocumentPoolJob {
  Q_OBJECT
  QML_ELEMENT

public:
  explicit AttachmentSaver(QObject* parent = nullptr) : DocumentPoolJob(parent) {}

  // Writes the file of that key (a key of 0 or less: the row at index of
  // the listing it came from) to path; a save still running is dropped
  // first.
  Q_INVOKABLE void start(int key, int index, const QString& path);

signals:
  // ok, the reason of a failure (empty on success), and the path written.
  void finished(bool ok, const QString& message, const QString& path);
};
