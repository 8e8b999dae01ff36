#pragma once
// Where printed pages go: which pages a print dialog's choice means, where
// a page lands on the paper, the size its picture is drawn at, and the
// strips it is handed to the printer in.

#include <QList>
#include <QPrinter>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

// Pictures are drawn at no more than this many pixels per inch of paper.
constexpr int kMaxPrintDpi = 300;

struct PrintedPages {
  int first = 0;  // zero-based, inclusive
  int last = 0;
};

// The pages of a dialog's choice: fromPage and toPage are the dialog's
// one-based range, currentPage the view's zero-based page; always within
// the document (a document without pages gives 0 .. 0).
PrintedPages printedPages(QPrinter::PrintRange range, int fromPage, int toPage, int currentPage, int pageCount);

// The page's rectangle in device pixels within a paintable area of the
// given size (origin at the area's top-left): its natural size at the
// device's resolution, shrunk with its aspect ratio kept when it does not
// fit, centred; never enlarged.
QRect printedRect(const QSizeF& pagePoints, int dpi, const QSize& paintSize);

// The pixel size of the picture drawn into that rectangle: the rectangle
// itself on devices up to 300 dpi, else the same paper size at 300 dpi.
QSize printedPictureSize(const QSize& printed, int dpi);

// Rows of the picture handed to the printer at once: the printer's PDF
// engine copies each picture it is given to RGB and compresses the copy, so
// a whole A4 page at 300 dpi would cost it some 30 MB more.
constexpr int kPrintStripRows = 256;

struct PictureStrip {
  QRect source;  // rows of the picture
  QRectF target;  // where they go, in device pixels
};

// The picture of `pictureSize` drawn into `target` as strips of `rows` rows.
// Each strip after the first begins one row early, over the end of the one
// before: the strips overlap by a row of the same pixels, so no viewer's
// smoothing of an image's edge can show a seam between them.
QList<PictureStrip> pictureStrips(const QSize& pictureSize, const QRect& target, int rows = kPrintStripRows);
