#pragma once
// The document's redaction and erasing: Redact marks counted and burnt in,
// an area erased to look like the paper around it, an area copied to the
// clipboard as a picture, and the fills an erased spot is covered with.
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
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "document/pdf_document.h"

class DocumentRedaction : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Redaction belongs to its document")
  Q_DISABLE_COPY_MOVE(DocumentRedaction)

public:
  explicit DocumentRedaction(PdfDocument* document);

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

  // ---- Erase fills (redaction_blend_fill.cpp, redaction_erase_fill.cpp) ----
  // How an erased spot is covered: one flat colour, or an image over it.
  struct EraseFill {
    bool uniform = true;
    bool copied = false;
    QColor colour = Qt::white;
    QImage image;
  };
  EraseFill eraseFill(int page, const QRectF& rect, bool blend) const;
  // The background of the rectangle rebuilt from its surroundings, rendered
  // at scale pixels per point; null for a rectangle under half a point.
  QImage blendFill(int page, const QRectF& rect, double scale) const;
  // Draws the image over the page rectangle inside the caller's scope.
  bool placeImage(int page, const QRectF& rect, const QImage& image);
  // Blurs a 32-bit image in place with a blur of about sigma pixels
  // (redaction_blur.cpp).
  static void blurImage(QImage& image, double sigma);

private:
  PdfDocument* const m_document;
};
