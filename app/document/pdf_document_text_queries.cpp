// What the view, the editing tools and search ask about a page's text; all
// of it reads the page's cached text page and changes nothing.

#include "pdf_document.h"

#include <algorithm>
#include <vector>

// Answers questions about a page's text by taking its text page from textPage and reading blocks,
// lines or a span between two points out of it through the engine. A page without a text page
// gives an empty or false answer. The selection queries share one pattern: points are converted to
// engine points, optionally snapped, then turned into rectangles or a string. selectionText does
// no snapping, so a caller wanting whole units passes points that snapSelection has already moved.
QString PdfDocument::pageText(int page) const {
  const TextPageRef textPage = this->textPage(page);
  if (!textPage)
    return {};
  QString text;
  const int blocks = kx_textpage_block_count(textPage.get());
  for (int block = 0; block < blocks; ++block) {
    if (kx_textpage_block_type(textPage.get(), block) != 0)
      continue;
    const int lines = kx_textpage_line_count(textPage.get(), block);
    for (int line = 0; line < lines; ++line)
      text += takeEngineText(kx_textpage_line_text(textPage.get(), block, line)) + QLatin1Char('\n');
    // A blank line closes each text block: lines "a" and "b" give "a\nb\n\n".
    text += QLatin1Char('\n');
  }
  return text;
}

bool PdfDocument::hasTextAt(int page, const QPointF& point) const {
  const TextPageRef textPage = this->textPage(page);
  if (!textPage)
    return false;
  KxTextPage* const tp = textPage.get();
  // Edges count as inside: a box from x 10 to 20 holds x = 20.
  const auto holds = [&point](const KxRect& box) {
    return point.x() >= box.x0 && point.x() <= box.x1 && point.y() >= box.y0 && point.y() <= box.y1;
  };
  const int blocks = kx_textpage_block_count(tp);
  for (int block = 0; block < blocks; ++block) {
    KxRect blockBox{};
    // The block box rules out most lines cheaply, but a hit still needs a line box, so the gap
    // between two lines is not text.
    if (kx_textpage_block_type(tp, block) != 0 || kx_textpage_block_bbox(tp, block, &blockBox) != KX_OK ||
        !holds(blockBox))
      continue;
    const int lines = kx_textpage_line_count(tp, block);
    for (int line = 0; line < lines; ++line) {
      KxRect lineBox{};
      if (kx_textpage_line_bbox(tp, block, line, &lineBox) == KX_OK && holds(lineBox))
        return true;
    }
  }
  return false;
}

QList<QRectF> PdfDocument::selectionRects(int page, QPointF from, QPointF to, int granularity) const {
  const TextPageRef textPage = this->textPage(page);
  if (!textPage)
    return {};
  KxPoint a = toKxPoint(from);
  KxPoint b = toKxPoint(to);
  if (granularity > 0)
    kx_textpage_snap(textPage.get(), &a, &b, granularity, nullptr);
  // A page selects one quadrilateral per line; this holds any real page.
  constexpr int kQuadCapacity = 4096;
  // One buffer per thread, reused without clearing; only the entries the engine just filled may be
  // read.
  thread_local std::vector<KxQuad> quads(kQuadCapacity);
  const int count = kx_textpage_select_quads(textPage.get(), a, b, 0, quads.data(), kQuadCapacity);
  QList<QRectF> rects;
  // The cap keeps the loop inside the buffer should the count exceed it.
  for (int i = 0; i < std::min(count, kQuadCapacity); ++i)
    rects.append(quadBounds(quads[size_t(i)]));
  return rects;
}

QString PdfDocument::selectionText(int page, const QPointF& from, const QPointF& to) const {
  const TextPageRef textPage = this->textPage(page);
  if (!textPage)
    return {};
  return takeEngineText(kx_textpage_select_text(textPage.get(), toKxPoint(from), toKxPoint(to), 0));
}

QRectF PdfDocument::snapSelection(int page, QPointF& from, QPointF& to, int granularity) const {
  const TextPageRef textPage = this->textPage(page);
  if (!textPage)
    return {};
  KxPoint a = toKxPoint(from);
  KxPoint b = toKxPoint(to);
  KxRect box{};
  // When nothing snaps, from and to stay untouched.
  if (kx_textpage_snap(textPage.get(), &a, &b, granularity, &box) <= 0)
    return {};
  from = QPointF(a.x, a.y);
  to = QPointF(b.x, b.y);
  return fromKxRect(box);
}
