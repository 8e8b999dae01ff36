#pragma once
// A page's links as the engine reads them. The links family keeps them per
// page stamp for the page view; the text tools read them to leave the
// addresses already under a link alone.

#include <QList>
#include <QRectF>
#include <QString>
#include <limits>

class PdfDocument;

// One link of a page: its area (page points), and where it leads: a page
// of this document (x and y on it, NaN where the link leaves one as it is)
// or an address (isUri, page -1).
struct PageLink {
  QRectF rect;
  QString uri;
  int page = -1;
  double x = std::numeric_limits<double>::quiet_NaN();
  double y = std::numeric_limits<double>::quiet_NaN();
  bool isUri = false;
};

// The page's links in /Annots order, those leading nowhere left out; none
// without a document or for a page outside it. Takes engineMutex (any
// thread), so it always reads what the page holds, an open edit's changes
// too.
QList<PageLink> readPageLinks(const PdfDocument& document, int page);
