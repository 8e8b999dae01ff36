#pragma once
// A book of `pages` plain pages whose page labels start a new range on each
// of the first `ranges` pages, cycling through the six numbering styles,
// with a prefix on every third range and a first number on every fifth:
// the page-labels dialog's longest list of rows that it still shows.

#include <QByteArray>
#include <QString>

#include "plain_pdf.h"

inline bool writeLabelledBook(const QString& path, int pages, int ranges) {
  if (ranges > pages)
    return false;
  PlainPdf pdf;
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  const int font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const int content = pdf.addStream({}, "BT /F1 24 Tf 72 720 Td (A labelled page) Tj ET");
  QByteArray kids;
  for (int page = 0; page < pages; ++page)
    kids += PlainPdf::ref(pdf.add("<< /Type /Page /Parent " + PlainPdf::ref(tree) +
                                  " /MediaBox [0 0 612 792] /Resources << /Font << /F1 " + PlainPdf::ref(font) +
                                  " >> >> /Contents " + PlainPdf::ref(content) + " >>")) +
            ' ';
  pdf.put(tree, "<< /Type /Pages /Count " + QByteArray::number(pages) + " /Kids [" + kids + "] >>");
  const char* const styles[] = {"/S /D", "/S /r", "/S /R", "/S /a", "/S /A", ""};
  QByteArray nums;
  for (int range = 0; range < ranges; ++range) {
    QByteArray entry = styles[range % 6];
    if (range % 3 == 0)
      entry += " /P (R" + QByteArray::number(range) + "-)";
    if (range % 5 == 0)
      entry += " /St " + QByteArray::number(range + 1);
    nums += QByteArray::number(range) + " << " + entry + " >> ";
  }
  pdf.put(catalog, "<< /Type /Catalog /Pages " + PlainPdf::ref(tree) + " /PageLabels << /Nums [" + nums + "] >> >>");
  return pdf.write(path, catalog);
}
