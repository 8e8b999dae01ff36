// Scan enhancement as a busy job: every page drawn, straightened, cleaned
// and encoded on the worker while the document stays open for reading and
// editing, then all of them stored in one step. A cancel or a failure
// before the store leaves every page as it was.
#include "pdf_tools.h"

#include "document/document_leases.h"
#include "editor/editor_document.h"
#include "recognition/document_recognition.h"

void PdfTools::enhanceScans(EditorDocument* doc, const QList<int>& pages, bool deskew, bool clean, bool onlyScans) {
  if (!doc)
    return;
  const int docId = doc->docId();
  auto engineCancel = std::make_shared<std::array<int, 5>>();
  startJob(
      docId, tr("스캔을 보정하는 중입니다…"),
      [this, doc, docId, pages, deskew, clean, onlyScans, engineCancel](QString& message, QString&) {
        DocumentLease lease(doc, docId);
        EditorDocument* held = qobject_cast<EditorDocument*>(lease.document());
        if (!held) {
          message = tr("문서를 닫아서 작업을 멈췄습니다.");
          return false;
        }
        DocumentRecognition* const recognition = held->recognition();
        const auto stopped = [&] {
          message = tr("취소했습니다.");
          return false;
        };
        const QList<int> candidates = recognition->scanPages(pages, false);
        QList<DocumentRecognition::PreparedScan> scans;
        const int total = int(candidates.size());
        for (int i = 0; i < total; ++i) {
          if (cancelRequested())
            return stopped();
          postProgress(double(i) / total, tr("%1 / %2쪽").arg(i + 1).arg(total));
          // Asked here rather than up front: reading the text of every page
          // first would leave a long document without progress or cancel.
          if (onlyScans && !recognition->looksScanned(candidates[i]))
            continue;
          DocumentRecognition::PreparedScan scan;
          if (!recognition->prepareScan(candidates[i], deskew, clean, engineCancel->data(), &scan)) {
            if (cancelRequested())
              return stopped();
            message = held->lastError();
            return false;
          }
          scans.append(std::move(scan));
        }
        if (cancelRequested())
          return stopped();
        if (scans.isEmpty()) {
          message = DocumentRecognition::tr("보정할 스캔 페이지가 없습니다.");
          return false;
        }
        postProgress(1.0, {});
        const int stored = recognition->storeScans(scans);
        if (stored == 0) {
          message = held->lastError();
          return false;
        }
        message = tr("%n개 쪽을 보정했습니다", "", stored);
        return true;
      },
      engineCancel);
}
