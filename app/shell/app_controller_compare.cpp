// Document comparison: the lines of two documents compared on a pool thread,
// then the lines that differ marked on both (red in the first, green in the
// other) and listed.

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include "app_controller.h"
#include "document/file_identity.h"
#include "document_compare.h"

namespace {

const QColor kRemovedColor(220, 38, 38);
const QColor kAddedColor(22, 163, 74);

}  // namespace

void AppController::compareWith(const QUrl& other) {
  EditorDocument* base = current();
  if (!base)
    return;
  const QString path = localPath(other);
  if (fileIdentity(path) == fileIdentity(base->filePath())) {
    // Nothing waits: a document opened later is no partner of this one.
    m_compareBase = nullptr;
    emit toast(tr("같은 문서입니다. 비교할 다른 문서를 고르세요."));
    return;
  }
  m_compareBase = base;
  const QProcess* const running = m_conversion;
  if (!openPath(path) || !m_compareBase)
    return;
  // An office file is compared once its PDF opens, a picture once its
  // pages are built.
  if ((m_conversion && m_conversion != running) || isOpeningPicture(path))
    return;
  // A new file started the comparison as it opened; an open one became the
  // current tab instead.
  m_compareBase = nullptr;
  if (current() != base)
    startCompare(base, current());
}

void AppController::clearCompare() {
  for (const QPointer<EditorDocument>& doc : std::as_const(m_compareDocuments))
    if (doc) {
      doc->setCompareMarks({});
      emit doc->pagesChanged({});
    }
  m_compareDocuments.clear();
  m_compareResults.clear();
  emit compareChanged();
}

EditorDocument* AppController::comparedDocument(int side) const {
  EditorDocument* doc = m_compareDocuments.value(side);
  return indexOfDocument(doc) >= 0 ? doc : nullptr;
}

void AppController::startCompare(EditorDocument* a, EditorDocument* b) {
  if (!a || !b || a == b)
    return;
  clearCompare();
  if (m_compareStop)
    m_compareStop->store(true);
  const auto stop = std::make_shared<std::atomic<bool>>(false);
  m_compareStop = stop;
  m_comparing = true;
  emit compareChanged();

  auto promise = std::make_shared<QPromise<DiffResult>>();
  QFuture<DiffResult> future = promise->future();
  promise->start();
  const int idA = a->docId();
  const int idB = b->docId();
  // Only the latest job's result is shown; the context drops it once this
  // object is gone. Attached before the job starts: a continuation attached
  // to a future already finished would run at once, inside this call, and
  // the comparison would end before the caller saw it begin.
  future.then(this, [this, stop, guardA = QPointer(a), guardB = QPointer(b)](const DiffResult& result) {
    if (stop == m_compareStop)
      applyDiff(result, guardA, guardB);
  });
  QThreadPool::globalInstance()->start([promise, stop, idA, idB] {
    promise->addResult(computeDiff(idA, idB, *stop));
    promise->finish();
  });
}

void AppController::applyDiff(const DiffResult& result, EditorDocument* a, EditorDocument* b) {
  m_compareStop.reset();
  m_comparing = false;
  // A document closed meanwhile (it may not be deleted yet) ends the
  // comparison without a word, as does a lease refused while one closed.
  if (indexOfDocument(a) < 0 || indexOfDocument(b) < 0 || !result.leased) {
    emit compareChanged();
    return;
  }
  if (!result.ok) {
    emit compareChanged();
    emit errorMessage(tr("두 문서의 차이가 너무 많아 비교할 수 없습니다."));
    return;
  }
  DiffMarks marks = diffMarks(result);
  a->setCompareMarks(marks.marksA);
  a->setCompareColor(kRemovedColor);
  b->setCompareMarks(marks.marksB);
  b->setCompareColor(kAddedColor);
  m_compareDocuments = {a, b};
  m_compareResults = std::move(marks.rows);
  emit a->pagesChanged({});
  emit b->pagesChanged({});
  emit compareChanged();
  if (m_compareResults.isEmpty())
    emit toast(tr("두 문서의 텍스트가 같습니다"));
  else
    emit toast(tr("차이 %n곳을 찾았습니다", "", int(m_compareResults.size())));
}
