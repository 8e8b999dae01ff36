#pragma once
// Writers of content-stream operators: every line ends in "\n" and every
// number is written by pdfNumber.

#include <kxengine.h>

#include <QByteArray>
#include <QColor>

// Fixed notation with at most 4 decimals, trailing zeros and point removed;
// "0" for values below 0.00005 in size, for -0, infinities and NaN.
QByteArray pdfNumber(double value);
// The six numbers of a matrix by pdfNumber, separated by single spaces.
QByteArray pdfMatrix(float a, float b, float c, float d, float e, float f);
// "r g b rg" or "r g b RG".
QByteArray colorOp(float r, float g, float b, const char* op);
QByteArray colorOp(const QColor& color, const char* op);
// "a b c d e f cm" or "... Tm".
QByteArray matrixOp(const KxMatrix& m, const char* op);
// "x y w h re" and the operator ("f", "S" or "W n").
QByteArray rectOp(float x, float y, float w, float h, const char* op);

// An engine colour of count components (1 gray, 3 RGB, 4 CMYK) as an opaque
// colour; any other count gives a transparent one.
QColor colorFromComponents(int count, float c0, float c1, float c2, float c3);
