// A page's links read from the engine, those leading nowhere left out.

#include "page_links.h"

#include "pdf_document.h"
#include "text_page.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double coordinate(float value) {
  return std::isfinite(value) ? double(value) : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

QList<PageLink> readPageLinks(const PdfDocument& document, int page) {
  QMutexLocker engine(&document.engineMutex());
  KxDocument* const doc = document.handle();
  if (!doc || page < 0 || page >= document.pageCount())
    return {};
  QList<PageLink> result;
  const int count = kx_page_link_count(doc, page);
  if (count <= 0)
    return result;
  std::vector<KxLink> rows(size_t(count), KxLink{});
  const int n = std::min(kx_page_links(doc, page, rows.data(), count), count);
  for (int i = 0; i < n; ++i) {
    const KxLink& row = rows[size_t(i)];
    PageLink link;
    link.rect = QRectF(QPointF(row.rect.x0, row.rect.y0), QPointF(row.rect.x1, row.rect.y1)).normalized();
    link.uri = fromEngineText(row.uri);
    link.page = row.page >= 0 ? row.page : -1;
    // Each coordinate on its own: a link to a page's top line leaves x as
    // the reader has it, and is no link to the page's corner.
    if (link.page >= 0) {
      link.x = coordinate(row.x);
      link.y = coordinate(row.y);
    }
    link.isUri = link.page < 0 && !link.uri.isEmpty();
    // Nothing to go to: no hand, no tip, no click.
    if (link.page < 0 && !link.isUri)
      continue;
    result.append(link);
  }
  if (n > 0)
    kx_free_links(rows.data(), n);
  return result;
}
