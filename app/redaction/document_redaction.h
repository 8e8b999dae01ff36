#pragma once
// The document's redaction and erasing: Redact marks counted and burnt in,
// personal data found in the text and marked, a copy written without hidden
// information, an area erased to look like the paper around it, an area
// copied to the clipboard as a picture, and the fills an erased spot is
// covered with.
// Made and owned by its PdfDocument, which QML reaches as
// `doc.redaction`; it reaches the engine only through the document's public
// members, each edit one undo step of the document. Failures leave their
// reason in the document's lastError.

#include <QColor>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include "document/pdf_document.h"

class DocumentRedaction : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Redaction belongs to its document")
  Q_DISABLE_COPY_MOVE(DocumentRedaction)

public:
  explicit DocumentRedaction(PdfDocument* document);

  // ---- Personal data (personal_data.cpp) ----
  // Personal data in the text of every page ("page", "kind", "label",
  // "text", "rect"), for the kinds given (every kind for none), and the
  // findings marked for redaction in one step: their number, -1 with
  // lastError.
  Q_INVOKABLE QVariantList findSensitive(const QStringList& kinds) const;
  Q_INVOKABLE int markSensitive(const QStringList& kinds);
  // Marks findings as findSensitive lists them, in one step; the same
  // results as markSensitive.
  Q_INVOKABLE int markFound(const QVariantList& hits);
  // The search behind findSensitive for a worker: keepGoing(done, total) is
  // asked before each page and ends the search when false (stopped set).
  // pagesWithoutText lists the pages with no text to search.
  struct SensitiveFindings {
    QVariantList hits;
    QList<int> pagesWithoutText;
    bool stopped = false;
  };
  SensitiveFindings searchSensitive(const QStringList& kinds,
                                    const std::function<bool(int done, int total)>& keepGoing) const;

  // ---- A copy without hidden information (clean_copy.cpp) ----
  // Writes a copy without metadata, scripts, automatic actions and, by the
  // options ("comments", "attachments"), comments and attachments, and then
  // makes the document show that copy; refused while Redact marks wait to
  // be applied. On failure nothing is written and the document stays as it
  // was.
  Q_INVOKABLE bool sanitizeTo(const QString& outPath, const QVariantMap& options);

  // ---- Redaction, erasing and region copy (redaction_erase.cpp) ----
  // The Redact marks of the document, and their application as one step
  // "가리기 적용": the pages changed, 0 for none, -1 with lastError.
  Q_INVOKABLE int redactionCount() const;
  Q_INVOKABLE int applyRedactions();
  // Everything in the rectangle removed and the spot filled like the paper
  // around it ("auto", "paper" or "blend"), one step "영역 지우기"; the map
  // says "ok", the "fontSize" and "color" of the text that stood there, the
  // "fill" used and the erased "rect".
  Q_INVOKABLE QVariantMap eraseArea(int page, const QRectF& rect, const QString& fill);
  // The area as a picture on the clipboard at scale pixels per point (the
  // whole page for an empty rectangle).
  Q_INVOKABLE bool copyRegion(int page, const QRectF& rect, double scale);
  // Whether a large picture lies under the rectangle (a scan).
  bool hasLargeImageUnder(int page, const QRectF& rect) const;
  // The scale the last copied region was rendered at when pixels is its
  // size, else 0.
  static double copiedRegionScale(const QSize& pixels);

  // ---- Erase fills (redaction_erase_fill.cpp; the rebuilt paper in document/page_fills.*) ----
  // How an erased spot is covered: one flat colour, or an image over it.
  struct EraseFill {
    bool uniform = true;
    bool copied = false;
    QColor colour = Qt::white;
    QImage image;
  };
  EraseFill eraseFill(int page, const QRectF& rect, bool blend) const;

private:
  PdfDocument* const m_document;
};
