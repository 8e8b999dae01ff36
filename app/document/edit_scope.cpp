// Edit scopes: the outermost opens the engine operation and, when it ends,
// commits it and publishes the change, or takes the whole step back.

#include "edit_scope.h"

#include "base/engine_handles.h"
#include "pdf_document.h"

#include <QCoreApplication>

EditScope::EditScope(PdfDocument* doc, const char* label) : document(doc) {
  document->m_engineMutex.lock();
  if (document->m_scopeDepth > 0) {
    // Inside an open scope (on this thread, as the mutex is ours): the
    // outermost owns the engine operation.
    active = true;
    ++document->m_scopeDepth;
    return;
  }
  if (document->m_handle && kx_doc_begin_op(document->m_handle.get(), label) == KX_OK) {
    m_positionBefore = kx_doc_history_position(document->m_handle.get());
    active = true;
    m_outermost = true;
    document->m_scopeDepth = 1;
    document->m_scopeFailed = false;
    document->m_scopeRelayout = false;
    document->m_scopeKeepsPages = true;
    document->m_scopePages.clear();
    document->m_fonts.forgetScope();
  }
}

QString EditScope::whyNotBegun() const {
  if (!document->m_handle)
    return QCoreApplication::translate("PdfDocument", "열린 문서가 없습니다.");
  const QString engine = engineErrorText();
  return engine.isEmpty() ? QCoreApplication::translate("PdfDocument", "문서를 바꿀 수 없습니다.") : engine;
}

EditScope::~EditScope() {
  if (active) {
    document->m_scopeFailed = document->m_scopeFailed || failed;
    document->m_scopeRelayout = document->m_scopeRelayout || relayout;
    document->m_scopeKeepsPages = document->m_scopeKeepsPages && keepsPages;
    for (int page : std::as_const(pages))
      if (!document->m_scopePages.contains(page))
        document->m_scopePages.append(page);
    --document->m_scopeDepth;
    if (m_outermost) {
      const QList<int> touched = std::exchange(document->m_scopePages, {});
      document->m_fonts.forgetScope();
      if (document->m_scopeFailed) {
        // The engine reverts everything since the outermost began; nothing
        // is published.
        kx_doc_abandon_op(document->m_handle.get());
        // Text read while the edit was half done must not outlive it.
        document->textPages().discard();
      } else {
        kx_doc_end_op(document->m_handle.get());
        if (kx_doc_history_position(document->m_handle.get()) != m_positionBefore) {
          document->noteStepLanded(m_positionBefore);
        } else {
          // Published without a step (a confirmation that wrote nothing
          // still counts as a change): no undo leads back to the saved state.
          document->m_savedPosition = -1;
        }
        if (document->m_scopeKeepsPages && touched.isEmpty() && !document->m_scopeRelayout)
          document->publishDocumentChange();
        else
          document->markChanged(touched, document->m_scopeRelayout);
      }
    }
  }
  document->m_engineMutex.unlock();
}

void EditScope::touch(int page) {
  if (!pages.contains(page))
    pages.append(page);
  // Pages are published in the order first touched by any open scope.
  if (active && !document->m_scopePages.contains(page))
    document->m_scopePages.append(page);
}
