// The print copy: a private copy of the document whose comments and form
// fields are flattened into the pages and whose text becomes glyph paths,
// saved as a new file. The document itself stays as it is.
#include "document_exports.h"

#include <QDir>
#include <QMutexLocker>

#include "base/engine_handles.h"

bool DocumentExports::saveOutlinedCopy(const QString& outPath, const std::function<bool(int, int)>& progress,
                                       QString* error) {
  const auto fail = [error](const QString& text) {
    if (error)
      *error = text;
    return false;
  };
  KxDocumentPtr copy;
  {
    // A copy through saved bytes, so the long work below needs no lock and
    // the copy shares nothing with the open document.
    QMutexLocker lock(&m_document->engineMutex());
    if (!m_document->handle())
      return false;
    KxBufferGuard bytes;
    if (kx_doc_save_memory(m_document->handle(), "encrypt=none,signatures=drop", &bytes.buffer) != KX_OK)
      return fail(engineErrorText());
    KxDocument* opened = nullptr;
    if (kx_open_memory(bytes.buffer.data, bytes.buffer.len, nullptr, &opened) != KX_OK || !opened)
      return fail(engineErrorText());
    copy.reset(opened);
  }

  QString failure;
  {
    const KxOperationScope operation(copy.get(), "outline");
    if (!operation.begun() || kx_doc_bake(copy.get(), 1, 1) != KX_OK) {
      failure = engineErrorText();
    } else {
      const int pages = kx_doc_page_count(copy.get());
      for (int page = 0; page < pages; ++page) {
        if (progress && !progress(page, pages)) {
          failure = tr("취소했습니다.");
          break;
        }
        if (kx_doc_page_vectorize(copy.get(), page) != KX_OK) {
          failure = engineErrorText();
          break;
        }
      }
    }
  }
  if (!failure.isEmpty())
    return fail(failure);
  if (kx_doc_save(copy.get(), QDir::toNativeSeparators(outPath).toUtf8().constData(),
                  "garbage=yes,dedup=yes,compress=yes,object-streams=yes") != KX_OK)
    return fail(engineErrorText());
  return true;
}
