// Comment threads: an annotation's replies, a new reply and a new review
// state. Replies and states are Text annotations of the page that the
// engine links to their parent; each new one is one undoable edit.

#include <QMutexLocker>

#include "annotation_helpers.h"
#include "base/engine_handles.h"
#include "document/annotations.h"
#include "document/edit_scope.h"
#include "document_annotations.h"

QList<unsigned> DocumentAnnotations::replyIds(int page, int parentId) const {
  KxDocument* doc = m_document->handle();
  return fetchEngineList<unsigned>(16, [&](unsigned* out, int capacity) {
    return kx_annot_replies(doc, page, parentId, out, capacity);
  });
}

QVariantList DocumentAnnotations::replies(int page, int parentId) const {
  // One lock for the whole listing: a thread is never read half edited.
  QMutexLocker lock(&m_document->engineMutex());
  QVariantList list;
  KxDocument* doc = m_document->handle();
  if (!doc || page < 0 || page >= m_document->pageCount() || parentId <= 0)
    return list;
  for (unsigned reply : replyIds(page, parentId)) {
    const int id = int(reply);
    list.append(QVariantMap{
        {QStringLiteral("id"), id},
        {QStringLiteral("page"), page},
        {QStringLiteral("author"), takeEngineText(kx_annot_author(doc, page, id))},
        {QStringLiteral("contents"), takeEngineText(kx_annot_contents(doc, page, id))},
        // A reply shows when it was written.
        {QStringLiteral("date"),
         annotDate(kx_annot_creation_date(doc, page, id), kx_annot_modification_date(doc, page, id))},
        {QStringLiteral("replyCount"), annotReplyCount(doc, page, id)},
    });
  }
  return list;
}

int DocumentAnnotations::addReply(int page, int parentId, const QString& text) {
  // A reply of white space only is no reply; nothing is recorded.
  if (text.trimmed().isEmpty())
    return -1;
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "답글"));
  if (!scope.active)
    return -1;
  const int id = kx_annot_reply_create(m_document->handle(), page, parentId, text.toUtf8().constData(),
                                       authorName().toUtf8().constData());
  if (id <= 0) {
    m_document->setLastError(engineErrorText());
    scope.failed = true;
    return -1;
  }
  scope.touch(page);
  return id;
}

bool DocumentAnnotations::setReviewState(int page, int id, int state) {
  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "검토 상태"));
  if (!scope.active)
    return false;
  if (kx_annot_set_state(m_document->handle(), page, id, state, authorName().toUtf8().constData()) <= 0) {
    m_document->setLastError(engineErrorText());
    scope.failed = true;
    return false;
  }
  scope.touch(page);
  return true;
}
