/*
 * Turns engine and Qt values into the text of PDF content-stream operators. pdfNumber settles how
 * a single number is spelled; the operator writers go through numbers, which ends each value with
 * a space so that the operator name can follow directly. colorFromComponents goes the other way,
 * from engine components to a QColor.
 */
#include "content_operators.h"

#include <cmath>

QByteArray pdfNumber(double value) {
  if (!std::isfinite(value) || std::fabs(value) < 0.00005)
    return "0";
  // Four decimals are written first and stripped after, so whole numbers keep their own zeros: 100
  // becomes "100.0000", then "100." and "100".
  QByteArray text = QByteArray::number(value, 'f', 4);
  while (text.endsWith('0'))
    text.chop(1);
  if (text.endsWith('.'))
    text.chop(1);
  return text == "-0" ? QByteArray("0") : text;
}

QByteArray pdfMatrix(float a, float b, float c, float d, float e, float f) {
  return pdfNumber(a) + ' ' + pdfNumber(b) + ' ' + pdfNumber(c) + ' ' + pdfNumber(d) + ' ' + pdfNumber(e) + ' ' +
         pdfNumber(f);
}

namespace {

QByteArray numbers(std::initializer_list<double> values) {
  QByteArray out;
  for (const double value : values)
    out += pdfNumber(value) + ' ';
  return out;
}

}  // namespace

QByteArray colorOp(float r, float g, float b, const char* op) { return numbers({r, g, b}) + op + '\n'; }

QByteArray colorOp(const QColor& color, const char* op) {
  return colorOp(float(color.redF()), float(color.greenF()), float(color.blueF()), op);
}

QByteArray matrixOp(const KxMatrix& m, const char* op) {
  return numbers({m.a, m.b, m.c, m.d, m.e, m.f}) + op + '\n';
}

QByteArray rectOp(float x, float y, float w, float h, const char* op) {
  return numbers({x, y, w, h}) + "re " + op + '\n';
}

QColor colorFromComponents(int count, float c0, float c1, float c2, float c3) {
  switch (count) {
  case 1:
    return QColor::fromRgbF(c0, c0, c0);
  case 3:
    return QColor::fromRgbF(c0, c1, c2);
  case 4:
    return QColor::fromCmykF(c0, c1, c2, c3);
  default:
    return QColor(0, 0, 0, 0);
  }
}
