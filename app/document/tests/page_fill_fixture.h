// Pages drawn for the fill tests: one page of given ops, gray paper with
// marks, paper with a grain, and the pixel comparisons the tests make.
#pragma once

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cstdlib>

#include "document/tests/pdf_fixture.h"

// One page with Helvetica as /F1, drawn by ops.
inline QByteArray pageWith(const QByteArray& mediaBox, const QByteArray& ops, int rotate = 0) {
  return pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
                         "<< /Length " + QByteArray::number(ops.size()) + " >>\nstream\n" + ops + "\nendstream",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [" + mediaBox + "] /Rotate " +
                             QByteArray::number(rotate) +
                             " /Contents 3 0 R /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 "
                             "/BaseFont /Helvetica >> >> >> >>"});
}

// The fill operator of a gray level 0..255.
inline QByteArray gray(int level) { return QByteArray::number(level / 255.0, 'f', 6) + " g "; }

// Gray-200 paper with black marks in its middle and at its left edge.
inline const QByteArray kMarkedGrayPaper = gray(200) + "0 0 400 400 re f 0 g 80 80 40 40 re f 0 80 30 40 re f";

// Vertical stripes one point wide, gray 200 and 210: paper with a grain.
inline QByteArray stripes() {
  QByteArray ops = gray(200) + "0 0 200 200 re f " + gray(210);
  for (int x = 0; x < 200; x += 2)
    ops += QByteArray::number(x) + " 0 1 200 re ";
  return ops + "f ";
}

// The largest channel difference between two pixels.
inline int distance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// How many pixels of the image are further than tolerance from colour.
inline int pixelsOff(const QImage& image, QRgb colour, int tolerance) {
  int off = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      off += distance(image.pixel(x, y), colour) > tolerance ? 1 : 0;
  return off;
}
