#pragma once
// A document whose one blank page carries a large attached file of random
// bytes, which no filter makes smaller, for the harnesses that time work
// over big files.

#include <QDir>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QString>

#include "editor/editor_document.h"
#include "document/tests/pdf_fixture.h"

// <folder>/large.pdf with `bytes` random bytes drawn from seed as
// "large.bin", listed among the document's attachments or not; empty when
// it cannot be made.
inline QString makeLargeAttachmentFile(const QString& folder, qsizetype bytes, quint32 seed, bool listed) {
  const QString base = writeFile(QDir(folder), QStringLiteral("page.pdf"), pdfWithPages({"0 0 612 792"}));
  EditorDocument doc;
  if (base.isEmpty() || doc.open(base, {}) != PdfDocument::Opened)
    return {};
  QByteArray data(bytes, Qt::Uninitialized);
  QRandomGenerator random(seed);
  random.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
  const QString path = QDir(folder).filePath(QStringLiteral("large.pdf"));
  QMutexLocker lock(&doc.engineMutex());
  if (!KxObjPtr(kx_doc_add_embedded_file(doc.handle(), "large.bin", nullptr, data.constData(), size_t(data.size()),
                                         listed ? 1 : 0)))
    return {};
  return kx_doc_save(doc.handle(), path.toUtf8().constData(), "") == KX_OK ? path : QString();
}
