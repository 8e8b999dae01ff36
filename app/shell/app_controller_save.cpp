// Saving the current document in place or under a new name, on a worker
// thread so that the window keeps drawing, and making a document built from
// pictures a PDF file.

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThreadPool>

#include "app_controller.h"
#include "document/document_leases.h"
#include "document/file_identity.h"
#include "models/recent_files_model.h"
#include "redaction/document_redaction.h"
#include "view/render_queue.h"

namespace {

// Runs saves on m_savePool and brings progress and results back to the controller through queued
// calls. saveCurrent, saveCurrentAs and saveCleanCopy check the request, then hand startSave two
// callbacks: the work, which runs on the pool thread, and the follow-up, which runs on the
// controller's thread if the document is still open. m_saveRunning turns away a second save from
// the time startSave sets it until the queued end step clears it. Their return value true means
// that a save has started; its outcome arrives with saveFinished.
QString urlPath(const QUrl& url) { return url.isLocalFile() ? url.toLocalFile() : url.toString(); }

}  // namespace

// The document passed as except is the one being saved, so writing over its own file is not
// refused.
bool AppController::readByOtherDocument(const QString& path, EditorDocument* except) const {
  return std::any_of(m_documents.cbegin(), m_documents.cend(), [&](EditorDocument* doc) {
    return doc != except && sameFileOnDisk(path, doc->filePath());
  });
}

void AppController::setSaveProgress(double progress) {
  // qFuzzyCompare compares relative to the size of its arguments and is no use around 0, hence the
  // 1 added to both sides.
  if (qFuzzyCompare(progress + 1, m_saveProgress + 1))
    return;
  m_saveProgress = progress;
  emit saveProgressChanged();
}

// Does not look at m_saveRunning itself, so callers must check it first.
void AppController::startSave(EditorDocument* doc, SaveWork work, SaveDone finished) {
  m_saveRunning = true;
  setSaveProgress(0);
  emit savingChanged();
  // Read before the work is queued, because the document may be gone when the pool thread gets to
  // it; the lease is then asked for by pointer and id.
  const int docId = doc->docId();
  m_savePool->start([this, doc, docId, work = std::move(work), finished = std::move(finished)] {
    // A document closed before the save began is not saved.
    const DocumentLease lease(doc, docId);
    // Starts in a percent step of its own, -10 / 10 = -1, so that the first report of 0 still goes
    // out.
    int shown = -10;
    const PdfDocument::SaveProgress progress = [this, &shown](int done, int total) {
      // Widened to 64 bits, since done * 1000 overflows an int beyond about 2.1 million. A total
      // of 0 counts as no progress.
      const int permille = total > 0 ? int(qint64(done) * 1000 / total) : 0;
      // Posts one update per whole percent at most for steady progress: after 333 permille, 339 is
      // dropped and 340 is sent.
      if (permille / 10 != shown / 10) {
        shown = permille;
        QMetaObject::invokeMethod(this, [this, permille] { setSaveProgress(permille / 1000.0); },
                                  Qt::QueuedConnection);
      }
      // False tells the work to stop; the flag is read at each report.
      return !m_stopSaving.load();
    };
    QString message;
    // Without a leased document the work is not called, and the save ends as failed with an empty
    // message.
    const bool saved = lease.document() && work(doc, progress, &message);
    // Posted after the progress updates to the same object, so those are handled before the save
    // is declared over.
    QMetaObject::invokeMethod(
        this,
        [this, doc, saved, message, finished] {
          // Cleared before the follow-up and the signals, so a slot reacting to them can start the
          // next save.
          m_saveRunning = false;
          emit savingChanged();
          // The document may have closed while it was saved.
          EditorDocument* still = indexOfDocument(doc) >= 0 ? doc : nullptr;
          if (still)
            finished(still, saved, message);
          // Emitted for a closed document too, with null and false, so a listener waiting for the
          // end gets one even if the file was written.
          emit saveFinished(still, saved && still);
        },
        Qt::QueuedConnection);
  });
}

void AppController::stopSaving() {
  // The flag goes up before the wait, so that a running save can stop at its next progress report
  // instead of holding the caller until it is complete.
  m_stopSaving = true;
  m_savePool->waitForDone();
}

bool AppController::saveCurrent() {
  EditorDocument* doc = current();
  if (!doc || m_saveRunning)
    return false;
  if (!doc->isPdf() || doc->needsSaveAs()) {
    emit errorMessage(tr("PDF가 아닌 문서는 '다른 이름으로 저장'으로 PDF를 만들 수 있습니다."));
    return false;
  }
  startSave(
      doc,
      [](EditorDocument* saving, const PdfDocument::SaveProgress& progress, QString* message) {
        const bool saved = saving->save(progress);
        if (!saved)
          *message = saving->lastError();
        return saved;
      },
      [this](EditorDocument* saved, bool ok, const QString& message) {
        if (!ok) {
          emit errorMessage(tr("저장하지 못했습니다.\n%1").arg(message));
          return;
        }
        listAsRecent(saved);
        emit toast(tr("저장했습니다"));
      });
  return true;
}

bool AppController::saveCurrentAs(const QUrl& url, const QVariantMap& options) {
  EditorDocument* doc = current();
  if (!doc || m_saveRunning)
    return false;
  const QString target = QFileInfo(urlPath(url)).absoluteFilePath();
  if (readByOtherDocument(target, doc)) {
    // Replacing it would pull the file from under the other tab.
    emit errorMessage(tr("저장하지 못했습니다.\n%1")
                          .arg(tr("'%1'은(는) 다른 탭에 열려 있는 파일이라 덮어쓸 수 없습니다. 그 탭을 닫거나 다른 "
                                  "이름을 고르세요.")
                                   .arg(QDir::toNativeSeparators(target))));
    return false;
  }
  const PdfDocument::SaveSettings settings = PdfDocument::SaveSettings::fromOptions(options);
  const bool reportSize = settings.imageDpi > 0 || options.value(QStringLiteral("reportSize")).toBool();
  // Taken now because fileSize describes the new file once the save is done, and the toast shows
  // both.
  const qint64 sizeBefore = doc->fileSize();
  // The save makes the document read the new file: no render may be
  // running on the old one.
  RenderQueue::instance()->forgetDocument(doc->docId());
  startSave(
      doc,
      [target, settings](EditorDocument* saving, const PdfDocument::SaveProgress& progress, QString* message) {
        return saving->saveAs(target, settings, message, progress);
      },
      [this, reportSize, sizeBefore](EditorDocument* saved, bool ok, const QString& message) {
        if (!ok) {
          emit errorMessage(tr("저장하지 못했습니다.\n%1").arg(message));
          return;
        }
        listAsRecent(saved);
        emit toast(reportSize ? tr("저장했습니다 · %1 → %2").arg(formatSize(sizeBefore), formatSize(saved->fileSize()))
                              : tr("저장했습니다"));
      });
  return true;
}

bool AppController::saveCleanCopy(const QUrl& url, const QVariantMap& options) {
  EditorDocument* doc = current();
  if (!doc || m_saveRunning)
    return false;
  const QString target = QFileInfo(urlPath(url)).absoluteFilePath();
  // The copy becomes the document: no render may be running on the old one.
  RenderQueue::instance()->forgetDocument(doc->docId());
  startSave(
      doc,
      [target, options](EditorDocument* saving, const PdfDocument::SaveProgress&, QString* message) {
        const bool saved = saving->redaction()->sanitizeTo(target, options);
        if (!saved)
          *message = saving->lastError();
        return saved;
      },
      [this](EditorDocument* saved, bool ok, const QString& message) {
        if (!ok) {
          emit toast(tr("저장하지 못했습니다: ") + message);
          return;
        }
        listAsRecent(saved);
        emit toast(tr("숨은 정보를 지운 사본을 저장하고 열었습니다"));
      });
  return true;
}
