// Inserting the pages of another file: a PDF, a picture or a picture
// archive. The file is opened as an engine document of its own for the call;
// its pages are copied in through one graft map, so what they share is
// copied once.

#include <QDir>
#include <algorithm>

#include "base/engine_handles.h"
#include "base/engine_setup.h"
#include "document/edit_scope.h"
#include "document/image_pages.h"
#include "document_pages.h"

KxDocumentPtr DocumentPages::openInsertSource(const QString& path, QString* error) {
  if (isPictureFile(path))
    return openPictureFile(path, error);
  KxDocument* opened = nullptr;
  // No password is asked for: an encrypted file fails with the engine's
  // password message.
  if (kx_open(QDir::toNativeSeparators(path).toUtf8().constData(), nullptr, &opened) != KX_OK) {
    *error = engineErrorText();
    kx_close(opened);
    return {};
  }
  return KxDocumentPtr(opened);
}

int DocumentPages::insertFile(const QString& path, int at) {
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "파일 삽입"));
  if (!scope.active)
    return 0;
  scope.relayout = true;
  m_document->textPages().discard();
  QString error;
  const KxDocumentPtr source = openInsertSource(path, &error);
  if (!source) {
    m_document->setLastError(error);
    scope.failed = true;
    return 0;
  }
  KxGraftMap* map = kx_graft_map_new(m_document->handle(), source.get());
  const int count = map ? std::max(0, kx_doc_page_count(source.get())) : 0;
  const int start = std::max(0, std::min(kx_doc_page_count(m_document->handle()), at));
  bool copied = map != nullptr;
  for (int i = 0; copied && i < count; ++i)
    copied = graftPage(m_document->handle(), start + i, source.get(), i, map);
  if (!copied) {
    m_document->setLastError(engineErrorText());
    scope.failed = true;
  }
  kx_graft_map_free(map);
  return copied ? count : 0;
}
