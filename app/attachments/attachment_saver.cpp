// The save as pool work: its answer is whether it worked and why not,
// handed on by `finished` with the path.

#include "attachment_saver.h"

#include "document_attachments.h"

void AttachmentSaver::start(int key, int index, const QString& path) {
  // Without a document there is no file to read.
  const QVariant unreadable = QVariantList{false, DocumentAttachments::tr("파일을 읽을 수 없습니다.")};
  // The family lives as long as its document, which the run leases.
  DocumentAttachments* const family = document() ? document()->family<DocumentAttachments>() : nullptr;
  runOnPool(
      [family, key, index, path](PdfDocument&, const PdfDocument::KeepGoing& keepGoing) {
        QString error;
        const bool saved = family && family->saveAttachmentByKey(key, index, path, &error, keepGoing);
        return QVariant(QVariantList{saved, error});
      },
      [this, path](const QVariant& answer) {
        const QVariantList parts = answer.toList();
        emit finished(parts.value(0).toBool(), parts.value(1).toString(), path);
      },
      // Writing is not reading: an edit meanwhile does not change which
      // file the key finds, so the save is never run again.
      unreadable, false);
}
