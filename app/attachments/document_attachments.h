#pragma once
// The document's attached files: a file attached at a point of a page, the
// files the document carries, listed once per revision, and one of them
// written to disk. Made and owned by its PdfDocument, which QML reaches as
// `doc.attachments`; it reaches the engine only through the document's
// public members, an attachment one undo step of the document. Failures
// leave their reason in the document's lastError.

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <utility>

#include "document/pdf_document.h"

class DocumentAttachments : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Attachments belong to their document")
  Q_DISABLE_COPY_MOVE(DocumentAttachments)

public:
  explicit DocumentAttachments(PdfDocument* document);

  // A file attached at a point of a page (a paper-clip icon 18 x 24 points
  // whose top-left corner is pt), one undoable step "파일 첨부"; the files
  // the document carries (maps "index", "name", "size", "page" -1 for a
  // document-level file), read once per revision; one listed file written
  // to a path. saveAttachmentByKey finds the file by the key a listing gave
  // (attachmentKey), so a list changed since still saves the same file; it
  // may run on a worker. attachmentTarget proposes where to save a file of
  // that name: its cleaned base name in the document's folder.
  Q_INVOKABLE bool addAttachment(int page, QPointF pt, const QString& path);
  Q_INVOKABLE QVariantList attachments();
  Q_INVOKABLE bool saveAttachment(int index, const QString& outPath);
  Q_INVOKABLE int attachmentKey(int index) const;
  bool saveAttachmentByKey(int key, int index, const QString& outPath, QString* error);
  Q_INVOKABLE QUrl attachmentTarget(const QString& name) const;
  static QString safeAttachmentName(const QString& name);
  // saveAttachmentByKey for a worker: asked before each piece of the write
  // whether to go on; a stop leaves the target as it was, *error empty.
  bool saveAttachmentByKey(int key, int index, const QString& outPath, QString* error,
                           const PdfDocument::KeepGoing& keepGoing);

private:
  PdfDocument* const m_document;
  // The last listing, its rows' keys (object numbers of their file
  // dictionaries, 0 for a direct one) and the document's content stamp it
  // was read at; under m_mutex, which never waits for the engine, so a
  // binding asking again is answered at once.
  mutable QMutex m_mutex;
  std::pair<int, quint64> m_readAt{-1, 0};
  QVariantList m_rows;
  QList<int> m_keys;
};
