/*
 * Geometry without shared state, so the print command and the job's thread can both call it. For
 * each page the job chains three steps: the rectangle on paper, the picture size for it, then the
 * strips that map one to the other.
 */
#include "print_layout.h"

#include <algorithm>
#include <cmath>

PrintedPages printedPages(QPrinter::PrintRange range, int fromPage, int toPage, int currentPage, int pageCount) {
  PrintedPages pages{0, pageCount - 1};
  if (range == QPrinter::PageRange)
    pages = {fromPage - 1, toPage - 1};
  else if (range == QPrinter::CurrentPage)
    pages = {currentPage, currentPage};
  pages.first = std::max(std::min(pages.first, pageCount - 1), 0);
  // Only the upper end is limited here; the next check lifts last to first, so pages 8 to 12 of 5
  // give 4 .. 4.
  pages.last = std::min(pages.last, pageCount - 1);
  if (pages.first > pages.last)
    pages.last = pages.first;
  return pages;
}

QRect printedRect(const QSizeF& pagePoints, int dpi, const QSize& paintSize) {
  // A point is 1/72 inch: 612 x 792 points at 600 dpi is 5100 x 6600 pixels. A 4800 x 6400 area
  // shrinks that to 4800 x 6212, placed at (0, 94).
  QSizeF size = pagePoints * (double(dpi) / 72.0);
  if (size.width() > paintSize.width() || size.height() > paintSize.height())
    size = size.scaled(QSizeF(paintSize), Qt::KeepAspectRatio);
  const int width = std::max(int(std::lround(size.width())), 1);
  const int height = std::max(int(std::lround(size.height())), 1);
  return QRect((paintSize.width() - width) / 2, (paintSize.height() - height) / 2, width, height);
}

QSize printedPictureSize(const QSize& printed, int dpi) {
  if (dpi <= kMaxPrintDpi)
    return printed;
  const double shrink = double(kMaxPrintDpi) / double(dpi);
  return QSize(std::max(int(std::lround(printed.width() * shrink)), 1),
               std::max(int(std::lround(printed.height() * shrink)), 1));
}

QList<PictureStrip> pictureStrips(const QSize& pictureSize, const QRect& target, int rows) {
  QList<PictureStrip> strips;
  if (pictureSize.isEmpty() || target.isEmpty())
    return strips;
  rows = std::max(rows, 1);
  const double scale = double(target.height()) / double(pictureSize.height());
  // With 600 picture rows and strips of 256, the sources cover rows 0-255, 255-511 and 511-599.
  for (int top = 0; top < pictureSize.height(); top += rows) {
    const int first = std::max(top - 1, 0);
    const int end = std::min(top + rows, pictureSize.height());
    const QRect source(0, first, pictureSize.width(), end - first);
    const QRectF placed(target.left(), target.top() + first * scale, target.width(), (end - first) * scale);
    strips.append({source, placed});
  }
  return strips;
}
