// Change publication, undo and redo, and content appended to a page.

#include <algorithm>

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include "base/engine_handles.h"
#include "pdf_document.h"

bool PdfDocument::insideOpenStep() const {
  // Free, or already ours: a step of another thread holds it.
  if (!m_engineMutex.try_lock())
    return false;
  const bool inside = m_scopeDepth > 0;
  m_engineMutex.unlock();
  return inside;
}

void PdfDocument::markChanged(const QList<int>& pages, bool relayout) {
  QMutexLocker lock(&m_engineMutex);
  const bool wholeDocument = relayout || pages.isEmpty();
  if (wholeDocument) {
    // An undo, redo or page edit may change the outline.
    ++m_outlineEpoch;
    computeLayout();
  } else {
    {
      QWriteLocker layout(&m_layoutLock);
      for (int page : pages)
        if (page >= 0 && page < m_pageRevisions.size())
          m_pageRevisions[page] = takePageStamps(1);
    }
    for (int page : pages)
      m_textPages.drop(page);
  }
  ++m_revision;
  m_modified = awayFromSaved();
  publishChange(relayout, wholeDocument ? QList<int>() : pages);
}

void PdfDocument::markSavedHere() {
  m_savedPosition = m_handle ? std::max(0, kx_doc_history_position(m_handle.get())) : 0;
}

bool PdfDocument::awayFromSaved() const {
  return m_savedPosition < 0 || !m_handle || kx_doc_history_position(m_handle.get()) != m_savedPosition;
}

void PdfDocument::noteStepLanded(int positionBefore) {
  ++m_historySerial;
  // The new step replaced every step after the position it landed at, the
  // saved one among them: no undo or redo leads back to that.
  const int position = std::max(1, kx_doc_history_position(m_handle.get()));
  m_stepSerials.resize(position - 1, -1);
  m_stepSerials.append(m_historySerial);
  if (positionBefore < m_savedPosition)
    m_savedPosition = -1;
}

void PdfDocument::publishChange(bool relayout, const QList<int>& pages) {
  // Jobs edit through leases on pool threads; receivers (views, models) live
  // on the document's thread, so the signals are delivered there.
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(
        this, [this, relayout, pages] { publishChange(relayout, pages); }, Qt::QueuedConnection);
    return;
  }
  if (relayout)
    emit layoutChanged();
  emit pagesChanged(pages);
  emit modifiedChanged();
  emit historyChanged();
  emit annotationsChanged();
  // Undo, redo and page operations can move or remove outline targets.
  emit listsStale(relayout);
}

void PdfDocument::publishDocumentChange() {
  m_modified = awayFromSaved();
  const auto announce = [this] {
    emit modifiedChanged();
    emit historyChanged();
  };
  if (QThread::currentThread() != thread())
    QMetaObject::invokeMethod(this, announce, Qt::QueuedConnection);
  else
    announce();
}

bool PdfDocument::canUndo() const {
  QMutexLocker lock(&m_engineMutex);
  return m_handle && kx_doc_can_undo(m_handle.get()) > 0;
}

bool PdfDocument::canRedo() const {
  QMutexLocker lock(&m_engineMutex);
  return m_handle && kx_doc_can_redo(m_handle.get()) > 0;
}

QString PdfDocument::undoLabel() const {
  QMutexLocker lock(&m_engineMutex);
  if (!m_handle || kx_doc_can_undo(m_handle.get()) <= 0)
    return {};
  const KxTextPtr label(kx_doc_history_label(m_handle.get(), -1));
  if (!label || !*label)
    return {};
  // Operations are labelled with the source texts of the context "Undo";
  // the engine's own step names pass through untranslated.
  return QCoreApplication::translate("Undo", label.get());
}

void PdfDocument::undo() {
  {
    QMutexLocker lock(&m_engineMutex);
    if (!m_handle || kx_doc_can_undo(m_handle.get()) <= 0 || kx_doc_undo(m_handle.get()) != KX_OK)
      return;
    ++m_historySerial;
    markChanged({}, true);
  }
  // Any step may have been a layer switch; the layers family reads its rows
  // again, which is cheap.
  emit undoneOrRedone();
}

void PdfDocument::redo() {
  {
    QMutexLocker lock(&m_engineMutex);
    if (!m_handle || kx_doc_can_redo(m_handle.get()) <= 0 || kx_doc_redo(m_handle.get()) != KX_OK)
      return;
    ++m_historySerial;
    markChanged({}, true);
  }
  emit undoneOrRedone();
}


int PdfDocument::stepState(int serial) const {
  QMutexLocker lock(&m_engineMutex);
  const qsizetype index = serial > 0 ? m_stepSerials.indexOf(serial) : -1;
  if (!m_handle || index < 0 || index >= kx_doc_history_count(m_handle.get()))
    return -1;
  return index < kx_doc_history_position(m_handle.get()) ? 1 : 0;
}

int PdfDocument::undoPosition() const {
  QMutexLocker lock(&m_engineMutex);
  if (!m_handle || !m_isPdf)
    return 0;
  return std::max(0, kx_doc_history_position(m_handle.get()));
}

bool PdfDocument::appendContent(int page, const QByteArray& content, bool wrapOnce) {
  QMutexLocker lock(&m_engineMutex);
  if (!m_handle || page < 0 || page >= pageCount())
    return false;
  bool wrap = false;
  if (wrapOnce) {
    const KxObjPtr pageDict(kx_doc_page_obj(m_handle.get(), page));
    if (!pageDict)
      return false;
    // The marker says the page's earlier content is already enclosed, so
    // later additions start from the default graphics state without
    // wrapping it again.
    const KxObjPtr marker(kx_dict_get(pageDict.get(), "KestrelWrapped"));
    if (!marker || !kx_obj_is_bool(marker.get())) {
      if (kx_dict_put_bool(pageDict.get(), "KestrelWrapped", 1) != KX_OK)
        return false;
      wrap = true;
    }
  }
  return kx_doc_page_append_contents(m_handle.get(), page, reinterpret_cast<const uint8_t*>(content.constData()),
                                     size_t(content.size()), wrap ? 1 : 0) == KX_OK;
}

void PdfDocument::relayOutAfterRevert() {
  bool stale = false;
  {
    QMutexLocker lock(&m_engineMutex);
    stale = m_handle && pageCount() != kx_doc_page_count(m_handle.get());
    if (stale) {
      computeLayout();
      ++m_outlineEpoch;
      ++m_revision;
    }
  }
  if (stale)
    publishChange(true, {});
}
