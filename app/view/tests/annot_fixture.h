#pragma once
// A one-page file for the page view's annotation tests: a line of text, an
// image stamp, a square and a highlight, each where the others are not.

#include <QByteArray>
#include <QRectF>

#include "document/tests/pdf_fixture.h"

namespace annotfixture {

// Page 300 x 400 points; display-space places (y downwards).
inline const QRectF kStamp(150, 60, 80, 40);   // shows a 4 x 2 picture
inline const QRectF kSquare(40, 320, 60, 40);  // blue, 1 point border
inline const QRectF kHighlight(40, 200, 80, 15);
// The text line's baseline starts here, at 14 points.
inline const QPointF kTextStart(40, 150);
inline const QPointF kInText(60, 146);

inline QByteArray pdfStream(const QByteArray& dict, const QByteArray& data) {
  return "<< " + dict + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

inline QByteArray pdf() {
  const QByteArray pixels = QByteArray::fromHex("ff000000ff000000ffffffff101010404040808080c0c0c0");
  return pdfFromObjects(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
       pdfStream("", "BT /F1 14 Tf 40 250 Td (Mark these words) Tj ET"),
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 3 0 R /Resources << /Font << /F1 << /Type "
       "/Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> /Annots [5 0 R 8 0 R 9 0 R] >>",
       "<< /Type /Annot /Subtype /Stamp /Rect [150 300 230 340] /AP << /N 6 0 R >> >>",
       pdfStream("/Type /XObject /Subtype /Form /BBox [0 0 80 40] /Resources << /XObject << /Im0 7 0 R >> >>",
                 "q 80 0 0 40 0 0 cm /Im0 Do Q"),
       pdfStream("/Type /XObject /Subtype /Image /Width 4 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                 pixels),
       "<< /Type /Annot /Subtype /Square /Rect [40 40 100 80] /C [0 0 1] /BS << /W 1 >> >>",
       "<< /Type /Annot /Subtype /Highlight /Rect [40 185 120 200] /C [1 1 0] "
       "/QuadPoints [40 200 120 200 40 185 120 185] >>"});
}

}  // namespace annotfixture
