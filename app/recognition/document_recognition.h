#pragma once
// The document's recognition family: the text of a page region read by the
// recogniser, what kind of page a page is (with text, blank, a picture) for
// the picture banner, and scans drawn, straightened, cleaned and stored as
// one undo step. Made and owned by its PdfDocument, which QML reaches as
// `doc.recognition`; it reaches the engine only through the document's
// public members. The recognised lines themselves (PdfDocument::ocrLines)
// stay on the document, which the image-text analysis there calls.
// Failures leave their reason in the document's lastError.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <utility>

#include "document/pdf_document.h"

class DocumentRecognition : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Recognition belongs to its document")
  Q_DISABLE_COPY_MOVE(DocumentRecognition)

public:
  explicit DocumentRecognition(PdfDocument* document);

  // ---- Text of a region (document_recognition.cpp) ----
  // The lines PdfDocument::ocrLines recognises as text, an empty line before
  // one that lies more than 0.9 x its height below the one above; trimmed.
  // For scripted runs: it blocks the calling thread for the whole
  // recognition.
  Q_INVOKABLE QString ocrRegion(int page, QRectF rect) { return ocrRegion(page, rect, nullptr); }
  QString ocrRegion(int page, QRectF rect, int* cancel, QString* error = nullptr);

  // ---- Page kinds (recognition_page_kinds.cpp) ----
  // What kind of page it is (any thread; each call renders or extracts, so
  // the window asks checkImagePage instead): whether its text holds more
  // than white space; whether at most 3 pixels of an 11-dpi render have a
  // channel at or below 224; whether one picture covers half of its box or
  // more. The last two are kept per page revision.
  Q_INVOKABLE bool pageHasText(int page) const;
  Q_INVOKABLE bool pageIsBlank(int page);
  Q_INVOKABLE bool pageIsPicture(int page);
  // Asks on a pool thread, under a lease, what the page banner needs and
  // answers with imagePageChecked on this object's thread: hasText, and
  // whether the page is a picture or, without text, not blank. Nothing
  // follows once the document is closed.
  Q_INVOKABLE void checkImagePage(int page);

  // ---- Scan enhancement (recognition_scans.cpp; the pixels in scan_cleaning.*) ----
  // A page drawn, straightened, cleaned and encoded, waiting to replace the
  // page's content.
  struct PreparedScan {
    int page = -1;
    qint64 revision = 0;  // the page's stamp when it was drawn
    QRectF box;           // the page box it was drawn over
    QByteArray jpeg;  // gray or RGB, as the cleaning left it
  };
  // Whether the page's simplified text is under 25 characters. Any thread;
  // extracts the page's text.
  bool looksScanned(int page) const;
  // The pages to enhance: those of `pages` (every page when empty) inside
  // the document, once each, with onlyScans only those that look scanned.
  // Empty with lastError "보정할 스캔 페이지가 없습니다." when none is left.
  // Any thread.
  QList<int> scanPages(const QList<int>& pages, bool onlyScans);
  // One page at 200 dpi (5000 pixels at most on its longer side), without
  // its annotations, which stay on the page: straightened when asked and
  // its skew is between 0.08 and 12 degrees, cleaned when asked, then a JPEG.
  // Any thread; the engine lock is held only to start the drawing. cancel
  // as for render. False with lastError ("취소했습니다." for a stop).
  bool prepareScan(int page, bool deskew, bool clean, int* cancel, PreparedScan* out);
  // The prepared pages put in place as one undoable step "스캔 보정": each
  // page's resources become its image alone, its content draws the image
  // over the page, its annotations stay. The pages stored; 0 with lastError
  // and nothing changed when a page moved on since it was drawn or the
  // engine refused a step.
  int storeScans(const QList<PreparedScan>& scans);
  // Both on the calling thread, for scripted runs (the window runs
  // PdfTools::enhanceScans): the pages enhanced, 0 with lastError.
  Q_INVOKABLE int enhanceScans(const QList<int>& pages, bool deskew, bool clean, bool onlyScans);

signals:
  // checkImagePage's answer for a page.
  void imagePageChecked(int page, bool hasText, bool imagePage);

private:
  PdfDocument* const m_document;
  // Page -> (its revision when asked, the answer); engineMutex.
  QHash<int, std::pair<qint64, bool>> m_blankPages;
  QHash<int, std::pair<qint64, bool>> m_picturePages;
};
