// The recognition family's birth with its document and the text of a
// region; the page kinds live in recognition_page_kinds.cpp and the scans
// in recognition_scans.cpp.

#include "document_recognition.h"

#include "document/ocr_lines.h"

DocumentRecognition::DocumentRecognition(PdfDocument* document) : QObject(document), m_document(document) {}

QString DocumentRecognition::ocrRegion(int page, QRectF rect, int* cancel, QString* error) {
  return recognisedText(m_document->textPages().ocrLines(page, rect, cancel, error));
}
