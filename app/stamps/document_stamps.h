#pragma once
// The document's stamps and page marks: text and seals put on many pages at
// once (page numbers, a watermark, a header and footer, a seal on every
// page or a tally seal across the edges) and the whole document turned
// gray. Made and owned by its PdfDocument, which QML reaches as
// `doc.stamps`; it reaches the engine only through the document's public
// members, each call one undo step of the document. Failures leave their
// reason in the document's lastError.

#include <QColor>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "document/pdf_document.h"

class DocumentStamps : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Stamps belong to their document")
  Q_DISABLE_COPY_MOVE(DocumentStamps)

public:
  using KeepGoing = PdfDocument::KeepGoing;

  explicit DocumentStamps(PdfDocument* document);

  // ---- Page numbers and watermarks (stamps_numbers_watermark.cpp) ----
  // Text on many pages, one undoable step: a number from the format ("{n}"
  // the page's number from startAt, "{total}" the last page's) on every page
  // at one of six positions (0 to 2 bottom centre, right, left; 3 to 5 the
  // same at the top); one text turned by angle degrees (counter-clockwise as
  // seen) across the centre of the pages given, or of every page for none.
  // With keepGoing (told the pages done of the total, false to stop), run
  // off the GUI thread as page tools: a stop abandons the whole step, with
  // lastError empty.
  Q_INVOKABLE bool addPageNumbers(const QString& format, int position, double fontSize, int startAt) {
    return addPageNumbers(format, position, fontSize, startAt, {});
  }
  bool addPageNumbers(const QString& format, int position, double fontSize, int startAt, const KeepGoing& keepGoing);
  Q_INVOKABLE bool addWatermark(const QString& text, double fontSize, const QColor& color, double opacity,
                                double angle, const QList<int>& pages) {
    return addWatermark(text, fontSize, color, opacity, angle, pages, {});
  }
  bool addWatermark(const QString& text, double fontSize, const QColor& color, double opacity, double angle,
                    const QList<int>& pages, const KeepGoing& keepGoing);

  // ---- Seals on every page (stamps_seal_all.cpp) ----
  // The seal image (a data URL, file URL, "qrc:" or plain path) stamped on
  // every page: mode 1 a tally seal cut into one strip a page at the right
  // edge, else the same seal at rect (automatic placement when rect is not
  // wider than 4 points). One undoable step; the pages stamped, 0 on failure.
  Q_INVOKABLE int stampAllPages(const QString& source, int mode, QRectF rect = QRectF());

  // ---- Header and footer (stamps_header_footer.cpp) ----
  // Text written into six slots ("headerLeft", "headerCenter",
  // "headerRight", "footerLeft", "footerCenter", "footerRight") of every
  // page from "fromPage" to "toPage" (1-based), with "fontSize", "color",
  // "margin", "startAt", "batesPrefix", "batesStart", "batesDigits"; the
  // tokens {n}, {total}, {date}, {file} and {bates} replaced in one pass.
  // One undoable step "머리글/바닥글"; false with lastError ("넣을 문구가
  // 없습니다." and no step when every slot is blank). A stop asked for by
  // keepGoing abandons the whole step (false, lastError empty).
  Q_INVOKABLE bool addHeaderFooter(const QVariantMap& options) { return addHeaderFooter(options, {}); }
  bool addHeaderFooter(const QVariantMap& options, const KeepGoing& keepGoing);

  // ---- Grayscale (stamps_grayscale.cpp) ----
  // Every page and every annotation colour turned gray, one undoable step
  // "흑백으로 바꾸기"; CMYK annotation colours stay. A failure or a stop abandons the
  // whole step (lastError the engine's reason, empty for a stop).
  Q_INVOKABLE bool convertToGrayscale() { return convertToGrayscale({}); }
  bool convertToGrayscale(const KeepGoing& keepGoing);

private:
  PdfDocument* const m_document;
};
