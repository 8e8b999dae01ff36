#pragma once
// Where printed pages go: which pages a print dialog's choice means, where
// a page lands on the paper, and the size its picture is drawn at.

#include <QPrinter>
#include <QRect>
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
