// What the view, the editing tools and search ask about a page's text; all
// of it reads the page's cached text page and changes nothing.

#include "document_text_pages.h"

#include "pdf_document.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Colour components as 0..255 steps, rounded half away from zero.
int colorStep(float component) { return int(std::lround(component * 255.0f)); }

// Clamped so that a component slightly outside 0..1 still gives an ordinary RGB colour.
QColor colorOf(const KxChar& ch) {
  return QColor::fromRgbF(std::clamp(ch.r, 0.0f, 1.0f), std::clamp(ch.g, 0.0f, 1.0f), std::clamp(ch.b, 0.0f, 1.0f));
}

// The line of a text page nearest the point, weighting vertical distance
// double so that the line under or over the pointer wins over one beside it;
// nothing at a weighted distance of 6 points or more.
bool nearestLine(KxTextPage* tp, const QPointF& point, int* blockOut, int* lineOut) {
  // How far a value lies outside a range, 0 within it: 12 against 20..30 gives 8.
  const auto gap = [](double value, float low, float high) {
    return value < low ? low - value : value > high ? value - high : 0.0;
  };
  // Starting at the limit makes one comparison do both jobs. A point 2 below a line and 1 beside
  // it scores 2 * 2 + 1 = 5 and is taken; one 3 below scores 6 and is not. On a tie the earlier
  // line stays.
  double best = 6;
  bool found = false;
  const int blocks = kx_textpage_block_count(tp);
  for (int block = 0; block < blocks; ++block) {
    if (kx_textpage_block_type(tp, block) != 0)
      continue;
    const int lines = kx_textpage_line_count(tp, block);
    for (int line = 0; line < lines; ++line) {
      KxRect box{};
      // A line without characters is passed over, as lineAt goes on to read the characters of the
      // line chosen.
      if (kx_textpage_char_count(tp, block, line) < 1 || kx_textpage_line_bbox(tp, block, line, &box) != KX_OK)
        continue;
      const double distance = 2 * gap(point.y(), box.y0, box.y1) + gap(point.x(), box.x0, box.x1);
      if (distance < best) {
        best = distance;
        found = true;
        *blockOut = block;
        *lineOut = line;
      }
    }
  }
  // When this is false the two outputs have not been written.
  return found;
}

// A line feed after each line of the text blocks, one more after each block.
QString blockLines(KxTextPage* textPage) {
  // Lines "a" and "b" in one block and "c" in the next give "a\nb\n\nc\n\n". A null text page
  // gives an empty string, which spares pageText and readingText a check of their own.
  QString text;
  if (!textPage)
    return text;
  const int blocks = kx_textpage_block_count(textPage);
  for (int block = 0; block < blocks; ++block) {
    if (kx_textpage_block_type(textPage, block) != 0)
      continue;
    const int lines = kx_textpage_line_count(textPage, block);
    for (int line = 0; line < lines; ++line)
      text += takeEngineText(kx_textpage_line_text(textPage, block, line)) + QLatin1Char('\n');
    text += QLatin1Char('\n');
  }
  return text;
}

}  // namespace

QString DocumentTextPages::pageText(int page) const { return blockLines(textPage(page).get()); }

QString DocumentTextPages::readingText(int page) const { return blockLines(readingTextPage(page).get()); }

QList<PageTextBox> DocumentTextPages::pageLines(int page) const {
  // The local reference keeps the text page alive while tp is used, even if another thread drops
  // it from the cache meanwhile.
  const TextPageRef textPage = this->textPage(page);
  if (!textPage)
    return {};
  KxTextPage* const tp = textPage.get();
  QList<PageTextBox> lines;
  const int blocks = kx_textpage_block_count(tp);
  for (int block = 0; block < blocks; ++block) {
    if (kx_textpage_block_type(tp, block) != 0)
      continue;
    const int count = kx_textpage_line_count(tp, block);
    for (int line = 0; line < count; ++line) {
      const QString text = takeEngineText(kx_textpage_line_text(tp, block, line)).simplified();
      KxRect box{};
      // Blank lines are left out, and so is a line whose box cannot be had, since a box is half of
      // each entry.
      if (!text.isEmpty() && kx_textpage_line_bbox(tp, block, line, &box) == KX_OK)
        lines.append({text, QRectF(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0)});
    }
  }
  return lines;
}

// A strict test, unlike the nearest-line search of lineAt: the point must lie in a line's box,
// edges included, so the space between two lines of a block holds no text.
bool DocumentTextPages::hasTextAt(int page, const QPointF& point) const {
  const TextPageRef textPage = this->textPage(page);
  if (!textPage)
    return false;
  KxTextPage* const tp = textPage.get();
  const auto holds = [&point](const KxRect& box) {
    return point.x() >= box.x0 && point.x() <= box.x1 && point.y() >= box.y0 && point.y() <= box.y1;
  };
  const int blocks = kx_textpage_block_count(tp);
  for (int block = 0; block < blocks; ++block) {
    // The block's box is tried first, which spares asking for the lines of blocks the point is not
    // in.
    KxRect blockBox{};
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

QList<QRectF> DocumentTextPages::selectionRects(int page, QPointF from, QPointF to, int granularity) const {
  const TextPageRef textPage = this->textPage(page);
  if (!textPage)
    return {};
  KxPoint a = toKxPoint(from);
  KxPoint b = toKxPoint(to);
  // Character granularity uses the points as given; words and lines first move copies of them out
  // to the unit's ends.
  if (granularity > 0)
    kx_textpage_snap(textPage.get(), &a, &b, granularity, nullptr);
  // A page selects one quadrilateral per line; this holds any real page.
  constexpr int kQuadCapacity = 4096;
  // Kept per thread, so calls on several threads do not share a buffer and repeated calls, as
  // during a drag, do not allocate it again.
  thread_local std::vector<KxQuad> quads(kQuadCapacity);
  const int count = kx_textpage_select_quads(textPage.get(), a, b, 0, quads.data(), kQuadCapacity);
  QList<QRectF> rects;
  // Bounded by the buffer whatever count comes back; zero or less gives an empty list.
  for (int i = 0; i < std::min(count, kQuadCapacity); ++i)
    rects.append(quadBounds(quads[size_t(i)]));
  return rects;
}

QString DocumentTextPages::selectionText(int page, const QPointF& from, const QPointF& to) const {
  const TextPageRef textPage = this->textPage(page);
  if (!textPage)
    return {};
  // Nothing is snapped here: for whole words or lines the caller passes points that snapSelection
  // has already moved.
  return takeEngineText(kx_textpage_select_text(textPage.get(), toKxPoint(from), toKxPoint(to), 0));
}

QRectF DocumentTextPages::snapSelection(int page, QPointF& from, QPointF& to, int granularity) const {
  const TextPageRef textPage = this->textPage(page);
  if (!textPage)
    return {};
  KxPoint a = toKxPoint(from);
  KxPoint b = toKxPoint(to);
  KxRect box{};
  // Snapping works on copies, so the caller's points change only once it has succeeded.
  if (kx_textpage_snap(textPage.get(), &a, &b, granularity, &box) <= 0)
    return {};
  from = QPointF(a.x, a.y);
  to = QPointF(b.x, b.y);
  return fromKxRect(box);
}

PageTextLine DocumentTextPages::lineAt(int page, const QPointF& point) const {
  PageTextLine result;
  const TextPageRef textPage = this->textPage(page);
  if (!textPage)
    return result;
  KxTextPage* const tp = textPage.get();
  int block = 0;
  int line = 0;
  if (!nearestLine(tp, point, &block, &line))
    return result;
  result.found = true;
  KxRect box{};
  // The result needs no check: nearestLine picked this line only after the same call succeeded.
  kx_textpage_line_bbox(tp, block, line, &box);
  result.box = fromKxRect(box);
  result.text = takeEngineText(kx_textpage_line_text(tp, block, line));
  // Preset to horizontal, left to right, which stands if the engine sets no direction.
  KxPoint direction{1, 0};
  kx_textpage_line_dir(tp, block, line, &direction);
  result.dirX = direction.x;
  result.dirY = direction.y;

  // The text is already set above; passing true would append the characters to it and double it.
  readLineCharacters(tp, block, line, result, false);
  return result;
}

void DocumentTextPages::readLineCharacters(KxTextPage* tp, int block, int line, PageTextLine& result, bool textFromChars) {
  KxChar first{};
  // (size in tenths of a point, characters of that size), in the order met:
  // of two equally frequent sizes the first wins.
  QList<std::pair<long, int>> sizes;
  const int count = kx_textpage_char_count(tp, block, line);
  for (int i = 0; i < count; ++i) {
    KxChar ch{};
    // An unreadable character ends the reading; what was gathered before it still counts.
    if (kx_textpage_char(tp, block, line, i, &ch) != KX_OK)
      break;
    if (i == 0)
      first = ch;
    if (textFromChars) {
      // A code point above U+FFFF becomes two UTF-16 units but gets one box, so text positions and
      // charBoxes indexes can differ.
      const char32_t unit = char32_t(ch.codepoint);
      result.text += QString::fromUcs4(&unit, 1);
    }
    result.charBoxes.append(quadBounds(ch.quad));
    // Rounding to tenths lets near-equal sizes count together: 11.98 and 12.02 both give 120,
    // reported as 12.0.
    const long key = std::lround(ch.size * 10.0f);
    const auto same = std::find_if(sizes.begin(), sizes.end(), [key](const auto& size) { return size.first == key; });
    if (same == sizes.end())
      sizes.append({key, 1});
    else
      ++same->second;
  }
  // No character was read, so there is no first one to take a font, colour or origin from; those
  // fields stay as they came.
  if (sizes.isEmpty())
    return;
  const auto dominant = std::max_element(sizes.cbegin(), sizes.cend(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
  result.fontSize = float(dominant->first) / 10.0f;
  result.originX = first.origin.x;
  result.originY = first.origin.y;
  result.mixedStyle = isMixedStyleLine(tp, block, line);
  result.color = colorOf(first);
  result.fontName = takeEngineText(kx_textpage_font_name(tp, first.font));
  const int fontFlags = kx_textpage_font_flags(tp, first.font);
  // A negative answer has to become 0 before the OR: -1 has every bit set and would turn on all
  // three styles. Otherwise either source can add a style, so 1 from the font and 2 from the
  // character make bold italic.
  const int style = (fontFlags > 0 ? fontFlags : 0) | first.font_flags;
  result.bold = style & 1;
  result.italic = style & 2;
  result.serif = style & 4;
}

bool DocumentTextPages::isMixedStyleLine(KxTextPage* textPage, int block, int line) {
  const int count = kx_textpage_char_count(textPage, block, line);
  KxChar first{};
  // An empty line, or one whose first character cannot be read, counts as uniform.
  if (count <= 0 || kx_textpage_char(textPage, block, line, 0, &first) != KX_OK)
    return false;
  // Compared in 0..255 steps, so differences too small to show do not count: 0.5 and 0.501 both
  // give 128.
  const int firstColor[] = {colorStep(first.r), colorStep(first.g), colorStep(first.b)};
  std::optional<QString> firstFont;
  for (int i = 1; i < count; ++i) {
    KxChar ch{};
    if (kx_textpage_char(textPage, block, line, i, &ch) != KX_OK)
      return false;
    // Spaces often come from another font or none; they change nothing seen.
    if (ch.codepoint == 32)
      continue;
    // Measured against the first character, not the neighbour, so a slow drift counts: 12.0, 12.2,
    // 12.4 is mixed at the third.
    if (std::abs(ch.size - first.size) > 0.3f)
      return true;
    if (colorStep(ch.r) != firstColor[0] || colorStep(ch.g) != firstColor[1] || colorStep(ch.b) != firstColor[2])
      return true;
    // Two different fonts with the same name do not make a line mixed. Names are fetched only when
    // the fonts differ, and the first one's only once.
    if (ch.font != first.font) {
      if (!firstFont)
        firstFont = takeEngineText(kx_textpage_font_name(textPage, first.font));
      if (takeEngineText(kx_textpage_font_name(textPage, ch.font)) != *firstFont)
        return true;
    }
  }
  return false;
}

QList<PageSearchHit> DocumentTextPages::searchPage(int page, const QString& needle, QString* pageTextOut) const {
  const TextPageRef textPage = this->textPage(page);
  if (!textPage)
    return {};
  KxTextPage* const tp = textPage.get();
  // Filled before the needle is looked at, so a caller gets the page's text even with an empty
  // needle; without a text page it is left untouched.
  if (pageTextOut)
    *pageTextOut = takeEngineText(kx_textpage_text(tp));
  // An empty needle would match everywhere or nowhere; it finds nothing.
  if (needle.isEmpty())
    return {};
  // These bound one page's answer: at most 256 hits, with 1024 quadrilaterals among them.
  constexpr int kHitCapacity = 256;
  constexpr int kQuadCapacity = 1024;
  thread_local std::vector<KxSearchHit> hits(kHitCapacity);
  thread_local std::vector<KxQuad> quads(kQuadCapacity);
  const int found = kx_textpage_search(tp, needle.toUtf8().constData(), 0, hits.data(), kHitCapacity, quads.data(),
                                       kQuadCapacity);
  QList<PageSearchHit> result;
  // Hits on one line share its text; read it once.
  int contextBlock = -1;
  // No line has index -1, so the first hit always reads its context.
  int contextLine = -1;
  QString context;
  for (int i = 0; i < std::min(found, kHitCapacity); ++i) {
    const KxSearchHit& hit = hits[size_t(i)];
    PageSearchHit out;
    // The range is cut to the buffer: a hit starting at 1020 with 8 quadrilaterals keeps 1020 to
    // 1023, and one starting at 1024 keeps none.
    const int start = std::max(hit.quad_start, 0);
    const int end = std::min(hit.quad_start + std::max(hit.quad_count, 0), kQuadCapacity);
    for (int q = start; q < end; ++q)
      out.rects.append(quadBounds(quads[size_t(q)]));
    // A hit with no rectangle has nothing to show on the page and is dropped.
    if (out.rects.isEmpty())
      continue;
    // Only the line read last is remembered, which is enough when hits on the same line follow one
    // another.
    if (hit.block != contextBlock || hit.line != contextLine) {
      contextBlock = hit.block;
      contextLine = hit.line;
      context = takeEngineText(kx_textpage_line_text(tp, hit.block, hit.line)).simplified();
    }
    out.context = context;
    result.append(std::move(out));
  }
  return result;
}
