#pragma once
// Documents whose pages hold given lines of text, for the search tests.

#include <QByteArray>
#include <QList>

#include "document/tests/pdf_fixture.h"

// One page per entry; its lines (split at '\n') in 12-point Helvetica from
// the top, 14 points apart.
inline QByteArray pdfWithPageTexts(const QList<QByteArray>& pages) {
  QByteArray kids;
  QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", {}};
  for (const QByteArray& text : pages) {
    const int pageObject = int(objects.size()) + 1;
    kids += QByteArray::number(pageObject) + " 0 R ";
    QByteArray content;
    int y = 760;
    for (const QByteArray& line : text.split('\n')) {
      content += "BT /F1 12 Tf 72 " + QByteArray::number(y) + " Td (" + line + ") Tj ET\n";
      y -= 14;
    }
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                   QByteArray::number(pageObject + 1) +
                   " 0 R /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>");
    objects.append("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>";
  return pdfFromObjects(objects);
}
