#pragma once
// Shared text pages and the small conversions between the engine's text
// records and Qt's geometry and strings.

#include <kxengine.h>

#include <QRectF>
#include <QString>
#include <algorithm>
#include <memory>
#include <type_traits>

// One page's extracted text, shared by the document's cache and every reader:
// eviction never frees a text page somebody still reads.
using TextPageRef = std::shared_ptr<KxTextPage>;

inline TextPageRef adoptTextPage(KxTextPage* page) {
  return page ? TextPageRef(page, kx_textpage_free) : TextPageRef();
}

// Calls visit(block, line) for every line of the page's text blocks, in
// engine order; a visit that answers false ends the walk.
template <typename Visit>
void forEachTextLine(KxTextPage* textPage, Visit&& visit) {
  if (!textPage)
    return;
  const int blocks = kx_textpage_block_count(textPage);
  for (int block = 0; block < blocks; ++block) {
    if (kx_textpage_block_type(textPage, block) != 0)
      continue;
    const int lines = kx_textpage_line_count(textPage, block);
    for (int line = 0; line < lines; ++line) {
      if constexpr (std::is_same_v<decltype(visit(block, line)), bool>) {
        if (!visit(block, line))
          return;
      } else {
        visit(block, line);
      }
    }
  }
}

// The smallest axis-aligned rectangle holding the quadrilateral's corners.
inline QRectF quadBounds(const KxQuad& quad) {
  const float xs[] = {quad.p1.x, quad.p2.x, quad.p3.x, quad.p4.x};
  const float ys[] = {quad.p1.y, quad.p2.y, quad.p3.y, quad.p4.y};
  const auto [left, right] = std::minmax_element(std::begin(xs), std::end(xs));
  const auto [top, bottom] = std::minmax_element(std::begin(ys), std::end(ys));
  return QRectF(QPointF(*left, *top), QPointF(*right, *bottom));
}

inline KxRect toKxRect(const QRectF& rect) {
  return KxRect{float(rect.left()), float(rect.top()), float(rect.right()), float(rect.bottom())};
}

inline QRectF fromKxRect(const KxRect& rect) { return QRectF(QPointF(rect.x0, rect.y0), QPointF(rect.x1, rect.y1)); }

inline KxPoint toKxPoint(const QPointF& point) { return KxPoint{float(point.x()), float(point.y())}; }

// Engine UTF-8 that the caller does not own (an empty text for null).
inline QString fromEngineText(const char* text) { return text ? QString::fromUtf8(text) : QString(); }
