#pragma once
// The pixel work of scan enhancement, apart from any document: the render
// scale, the paper-to-white cleaning with its statistics, the JPEG the page
// becomes and the matrix and content that draw it over the whole page.

#include <kxengine.h>

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <array>
#include <cstdint>

// Pixels per point for a page box: 200 dpi, less when the longer side would
// pass 5000 pixels.
double scanRenderScale(const QRectF& box);

// Whether a detected skew is straightened: more than 0.08 degree (less is
// noise) and under 12 (more is a page meant to lie that way).
bool scanSkewCorrected(float degrees);

// What the cleaning learns from every second pixel of every second row.
struct ScanLevels {
  int samples = 0;
  int coloured = 0;  // samples whose channels spread by more than 40
  int p1 = 255;      // the bins where 1 % and 60 % of the samples are reached
  int p60 = 255;
  int black = 0;  // at or below: black
  int white = 0;  // at or above: white
  // More than 3 % of the samples coloured: the page keeps its colours.
  bool keepsColour() const { return qint64(coloured) * 100 > qint64(samples) * 3; }
};

// The levels of an 8-bit RGB image (QImage::Format_RGB888).
ScanLevels scanLevels(const QImage& rgb);

// The tone curve from black to white, raised to 1.15 so faint ink darkens.
std::array<uint8_t, 256> scanToneTable(int black, int white);

// The cleaned image: each channel through the tone curve (RGB888) when the
// page keeps its colours, else the curve of each pixel's gray (Grayscale8).
// A null or non-RGB888 image gives a null image.
QImage cleanScan(const QImage& rgb);

// The image as JPEG at quality 82, one channel for a gray image; empty when
// Qt cannot write it.
QByteArray scanJpeg(const QImage& image);

// The matrix that draws an image over the page box (display space), the
// image's first row at the top, through displayToPage into page space.
KxMatrix scanImageMatrix(const QRectF& box, const KxMatrix& displayToPage);

// The page content drawing the image named KestrelScan by that matrix.
QByteArray scanPageContent(const KxMatrix& matrix);
