#pragma once
// A page as the OpenDocument export reads it: its text lines and its
// pictures (image objects drawn by the content or by an annotation's
// appearance, an image stamp's among them) in reading order.

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>

class PdfDocument;

// A line of text, or a picture: its PNG and the size it is drawn at on the
// page, in points.
struct PageItem {
  QString line;
  QByteArray png;
  QSizeF size;

  bool isPicture() const { return !png.isEmpty(); }
};

// The page's items top to bottom, a column at a time, an empty line between
// two text blocks; a picture that cannot be read (an inline image among
// them) is left out.
QList<PageItem> pageItems(const PdfDocument& doc, int page);

// The image object's pixels as PNG; empty when it cannot be read, decoded
// or encoded. The document's engine lock is held while this one image is
// read and decoded; the pixels are then this call's own, so the encoding
// runs without it and pages done at once encode side by side.
QByteArray imagePng(const PdfDocument& doc, int object);
