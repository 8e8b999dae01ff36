// The recognition jobs: a page area read as text for the OCR result dialog,
// or read and measured for the image-text dialog, on a pool thread under a
// lease, one at a time; and whether the program can recognise text at all.

#include "pdf_tools.h"

#include <QFileInfo>
#include <QPointer>

#include "base/engine_setup.h"
#include "document/document_leases.h"
#include "editor/editor_document.h"
#include "document/win_ocr.h"
#include "imagetext/document_image_text.h"
#include "recognition/document_recognition.h"

namespace {

using CancelRecord = std::shared_ptr<std::array<int, 5>>;

bool cancelled(const CancelRecord& record) { return std::atomic_ref<int>((*record)[0]).load() != 0; }

}  // namespace

void PdfTools::recognizeArea(EditorDocument* doc, int page, QRectF rect) {
  if (!doc || m_recognizing)
    return;
  const int docId = doc->docId();
  const CancelRecord record = std::make_shared<std::array<int, 5>>();
  m_recognitionCancel = record;
  startRecognition([this, doc, docId, page, rect, record]() -> std::function<void()> {
    QString text, error;
    {
      const DocumentLease lease(doc, docId);
      if (EditorDocument* document = qobject_cast<EditorDocument*>(lease.document())) {
        text = document->recognition()->ocrRegion(page, rect, record->data(), &error);
      }
    }
    return [this, text, error, record] {
      // A cancel that came after the engine had finished still wins: the
      // user asked for no result.
      if (cancelled(record))
        emit areaRecognized(QString(), tr("취소했습니다."));
      else
        emit areaRecognized(text, error);
    };
  });
}

void PdfTools::analyzeImageArea(EditorDocument* doc, int page, QRectF rect) {
  if (!doc || m_recognizing)
    return;
  const int docId = doc->docId();
  const QPointer<EditorDocument> guard(doc);
  const CancelRecord record = std::make_shared<std::array<int, 5>>();
  m_recognitionCancel = record;
  startRecognition([this, doc, docId, guard, page, rect, record]() -> std::function<void()> {
    QVariantMap result;
    QString error;
    {
      const DocumentLease lease(doc, docId);
      if (EditorDocument* document = qobject_cast<EditorDocument*>(lease.document())) {
        result = document->imageText()->analyzeImageText(page, rect, record->data(), &error);
      }
    }
    return [this, guard, page, result, error, record] {
      if (!guard)
        return;
      if (cancelled(record))
        emit imageTextAnalyzed(guard.data(), page, QVariantMap(), tr("취소했습니다."));
      else
        emit imageTextAnalyzed(guard.data(), page, result, error);
    };
  });
}

void PdfTools::cancelRecognition() {
  if (m_recognizing && m_recognitionCancel)
    std::atomic_ref<int>((*m_recognitionCancel)[0]).store(1);
}

bool PdfTools::ocrAvailable() const { return ocrAvailableIn(tessdataDir()); }

bool PdfTools::ocrAvailableIn(const QString& dataDir) {
  if (!dataDir.isEmpty())
    for (const char* language : {"kor", "eng"})
      if (QFileInfo(QStringLiteral("%1/%2.traineddata").arg(dataDir, QLatin1String(language))).isFile())
        return true;
  return winOcrLanguageSupported(L"ko");
}
