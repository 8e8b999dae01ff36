#include "page_sentences.h"

#include "text_page.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

bool isTerminator(QChar c) {
  switch (c.unicode()) {
  case u'.':
  case u'!':
  case u'?':
  case 0x2026:  // horizontal ellipsis
  case 0x3002:  // ideographic full stop
  case 0xFF01:  // fullwidth exclamation mark
  case 0xFF1F:  // fullwidth question mark
    return true;
  default:
    return false;
  }
}

bool isCloser(QChar c) {
  switch (c.unicode()) {
  case u'"':
  case u'\'':
  case u')':
  case u']':
  case 0x2019:  // right single quotation mark
  case 0x201D:  // right double quotation mark
  case 0x300D:  // right corner bracket
  case 0x300F:  // right white corner bracket
  case 0xFF09:  // fullwidth right parenthesis
    return true;
  default:
    return false;
  }
}

bool isSoftBreak(QChar c) { return c == u',' || c == QChar(0x3001) || c == QChar(0x00B7); }

bool isListMarker(QChar c) {
  const char16_t u = c.unicode();
  switch (u) {
  case u'*':
  case u'-':
  case 0x00B7:  // middle dot
  case 0x2013:  // en dash
  case 0x2014:  // em dash
  case 0x2022:  // bullet
  case 0x203B:  // reference mark
  case 0x2192:  // rightwards arrow
  case 0x25A0:  // black square
  case 0x25A1:  // white square
  case 0x25AA:  // black small square
  case 0x25B6:  // black right-pointing triangle
  case 0x25B7:  // white right-pointing triangle
  case 0x25CB:  // white circle
  case 0x25CF:  // black circle
    return true;
  default:
    return u >= 0x2460 && u <= 0x2464;  // circled digits one to five
  }
}

// A forced cut never separates the two halves of a surrogate pair.
int unitBoundaryAfter(const QString& text, int index) {
  if (text.at(index).isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate())
    return index + 2;
  return index + 1;
}

// Where a span that reached 180 units without a sentence end is cut.
int forcedEnd(const QString& text, int start, int index) {
  for (int k = index; k >= start + 71; --k)
    if (isSoftBreak(text.at(k)))
      return k + 1;
  for (int k = index; k >= start + 71; --k)
    if (text.at(k).isSpace())
      return k;
  return unitBoundaryAfter(text, index);
}

void appendUnits(QString& text, QList<QRectF>& boxes, char32_t codePoint, const QRectF& box) {
  const QString units = QString::fromUcs4(&codePoint, 1);
  text += units;
  for (qsizetype unit = 0; unit < units.size(); ++unit)
    boxes.append(box);
}

struct BlockLine {
  QString text;
  QList<QRectF> charBoxes;
  QRectF box;
};

// A block's lines that hold more than white space.
QList<BlockLine> blockLines(KxTextPage* textPage, int block) {
  QList<BlockLine> lines;
  const int count = kx_textpage_line_count(textPage, block);
  for (int line = 0; line < count; ++line) {
    BlockLine read;
    const int chars = kx_textpage_char_count(textPage, block, line);
    for (int i = 0; i < chars; ++i) {
      KxChar ch{};
      if (kx_textpage_char(textPage, block, line, i, &ch) != KX_OK)
        break;
      appendUnits(read.text, read.charBoxes, ch.codepoint, quadBounds(ch.quad));
    }
    if (read.text.trimmed().isEmpty())
      continue;
    KxRect box{};
    read.box = kx_textpage_line_bbox(textPage, block, line, &box) == KX_OK ? fromKxRect(box) : QRectF();
    lines.append(std::move(read));
  }
  return lines;
}

// Whether two lines stand side by side: each one's middle at the other's
// height, apart across.
bool beside(const QRectF& a, const QRectF& b) {
  if (a.isEmpty() || b.isEmpty())
    return false;
  const auto within = [](double y, const QRectF& line) { return y > line.top() && y < line.bottom(); };
  return within(a.center().y(), b) && within(b.center().y(), a) && (a.right() <= b.left() || b.right() <= a.left());
}

// For each block, whether it is a table cell: a block of one line beside
// a line of another block, or one whose own lines stand side by side (a
// row the engine kept together). A paragraph of several lines beside
// another is a column, and left as it is. Lines are compared with those
// that start above their bottom only.
QList<bool> cellBlocks(const QList<QList<BlockLine>>& blocks) {
  struct Placed {
    QRectF box;
    qsizetype block;
  };
  QList<Placed> placed;
  for (qsizetype block = 0; block < blocks.size(); ++block)
    for (const BlockLine& line : blocks[block])
      if (!line.box.isEmpty())
        placed.append(Placed{line.box, block});
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.box.top() < b.box.top(); });
  QList<bool> cells(blocks.size(), false);
  for (qsizetype i = 0; i < placed.size(); ++i)
    for (qsizetype j = i + 1; j < placed.size() && placed[j].box.top() < placed[i].box.bottom(); ++j) {
      if (!beside(placed[i].box, placed[j].box))
        continue;
      const qsizetype a = placed[i].block;
      const qsizetype b = placed[j].block;
      if (a == b) {
        cells[a] = true;
        continue;
      }
      cells[a] = cells[a] || blocks[a].size() == 1;
      cells[b] = cells[b] || blocks[b].size() == 1;
    }
  return cells;
}

// The width of the last character that is not a space (0 for none).
double lastCharWidth(const QString& text, const QList<QRectF>& boxes) {
  for (qsizetype k = std::min(text.size(), boxes.size()) - 1; k >= 0; --k)
    if (!text.at(k).isSpace())
      return boxes.at(k).width();
  return 0;
}

// The middle gap between words of each line but the last, by line id: from
// the right of the character before a space to the left of the one after.
QList<double> wordGapsOfFullLines(const Paragraph& p) {
  QHash<int, QList<double>> gaps;
  const qsizetype n = std::min({p.text.size(), p.boxes.size(), p.lineIds.size()});
  const int lastLine = n > 0 ? p.lineIds.at(n - 1) : -1;
  for (qsizetype k = 1; k + 1 < n; ++k) {
    const int line = p.lineIds.at(k);
    if (!p.text.at(k).isSpace() || line < 0 || line == lastLine)
      continue;
    qsizetype before = k - 1;
    while (before > 0 && p.text.at(before).isSpace())
      --before;
    qsizetype after = k + 1;
    while (after + 1 < n && p.text.at(after).isSpace())
      ++after;
    if (p.text.at(before).isSpace() || p.text.at(after).isSpace() || p.lineIds.at(before) != line ||
        p.lineIds.at(after) != line || p.boxes.at(before).isNull() || p.boxes.at(after).isNull())
      continue;
    gaps[line].append(p.boxes.at(after).left() - p.boxes.at(before).right());
  }
  QList<double> middles;
  for (QList<double>& line : gaps) {
    std::sort(line.begin(), line.end());
    middles.append(line.at(line.size() / 2));
  }
  return middles;
}

// Justified text set by words runs every line full too, but stretches its
// word gaps line by line; text set by syllables keeps them even.
bool evenWordGaps(const Paragraph& p) {
  const QList<double> middles = wordGapsOfFullLines(p);
  if (middles.size() < 2)
    return true;
  const auto [low, high] = std::minmax_element(middles.begin(), middles.end());
  return *high - *low <= std::max(0.5, 0.15 * std::max(*low, 0.0));
}

}  // namespace

void Paragraph::appendLine(const QRectF& lineBox, int lineId, const QString& lineText,
                           const QList<QRectF>& charBoxes) {
  if (!text.isEmpty())
    lineEnds.append(LineEnd{lastLineBox.right(), lastCharWidth(text, boxes), -1});
  lastLineBox = lineBox;
  maxRight = std::max(maxRight, lineBox.right());
  if (!text.isEmpty()) {
    const QChar last = text.back();
    const QChar first = lineText.isEmpty() ? QChar() : lineText.front();
    const bool hyphenated = last == u'-' && !lineText.isEmpty() && first.unicode() < 0x250 && first.isLetter() &&
                            first.isLower();
    const bool oneSyllableWord = text.size() == 1 || text.at(text.size() - 2).isSpace();
    const bool hangulJoin = oneSyllableWord && isHangulSyllable(last.unicode()) && !lineText.isEmpty() &&
                            isHangulSyllable(first.unicode());
    if (hyphenated) {
      text.chop(1);
      if (!boxes.isEmpty())
        boxes.removeLast();
      if (!lineIds.isEmpty())
        lineIds.removeLast();
    } else if (!hangulJoin && !last.isSpace()) {
      if (isHangulSyllable(last.unicode()) && !lineText.isEmpty() && isHangulSyllable(first.unicode()))
        lineEnds.back().hangulSpace = int(text.size());
      text += QLatin1Char(' ');
      boxes.append(QRectF());
      lineIds.append(-1);
    }
  }
  text += lineText;
  boxes += charBoxes;
  for (qsizetype i = 0; i < charBoxes.size(); ++i)
    lineIds.append(lineId);
}

void Paragraph::joinHangulWraps() {
  // Korean is set either by words or by syllables, and no hyphen marks a
  // word cut at a line end. Only a paragraph whose every line runs full to
  // the widest one, more than once, shows a setting by syllables; one line
  // ending short is a setting by words, where a line end is a space.
  if (lineEnds.size() < 2)
    return;
  for (const LineEnd& end : lineEnds)
    if (!(end.lastWidth > 0) || maxRight - end.right > end.lastWidth)
      return;
  if (!evenWordGaps(*this))
    return;
  for (auto end = lineEnds.rbegin(); end != lineEnds.rend(); ++end) {
    const int space = end->hangulSpace;
    if (space < 0)
      continue;
    text.remove(space, 1);
    boxes.removeAt(space);
    lineIds.removeAt(space);
    end->hangulSpace = -1;
  }
}

bool Paragraph::continuesWith(const QRectF& lineBox, const QString& lineText) const {
  if (closed || lastLineBox.isEmpty() || lineBox.isEmpty() || looksLikeListItem(lineText))
    return false;
  const double h = lastLineBox.height();
  const double h2 = lineBox.height();
  if (std::abs(h2 - h) > 0.3 * std::max(h, h2))
    return false;
  if (!(lineBox.top() > lastLineBox.top() + 0.5 * h))
    return false;
  if (lineBox.top() - lastLineBox.bottom() > 0.7 * h)
    return false;
  if (!(lineBox.left() < lastLineBox.right() && lineBox.right() > lastLineBox.left()))
    return false;
  if (std::abs(lineBox.left() - lastLineBox.left()) > 3 * h)
    return false;
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty())
    return true;
  // A sentence that ends on a short line ends its paragraph.
  if (isTerminator(trimmed.back()))
    return maxRight - 4 * h <= lastLineBox.right();
  return true;
}

QList<Paragraph> buildParagraphs(KxTextPage* textPage) {
  QList<QList<BlockLine>> blocks;
  const int count = kx_textpage_block_count(textPage);
  for (int block = 0; block < count; ++block)
    if (kx_textpage_block_type(textPage, block) == 0)
      if (QList<BlockLine> lines = blockLines(textPage, block); !lines.isEmpty())
        blocks.append(std::move(lines));
  const QList<bool> cells = cellBlocks(blocks);
  QList<Paragraph> paragraphs;
  int lineNumber = 0;
  for (qsizetype block = 0; block < blocks.size(); ++block) {
    const QList<BlockLine>& lines = blocks[block];
    if (cells[block] || paragraphs.isEmpty() ||
        !paragraphs.back().continuesWith(lines.front().box, lines.front().text))
      paragraphs.append(Paragraph());
    for (const BlockLine& line : lines)
      paragraphs.back().appendLine(line.box, lineNumber++, line.text, line.charBoxes);
    paragraphs.back().closed = cells[block];
  }
  for (Paragraph& paragraph : paragraphs)
    paragraph.joinHangulWraps();
  return paragraphs;
}

QList<QPair<int, int>> sentenceSpans(const QString& text) {
  QList<QPair<int, int>> spans;
  const int n = int(text.size());
  int start = 0;
  int i = 0;
  while (i < n) {
    if (isTerminator(text.at(i))) {
      int c = i + 1;
      while (c < n && (isTerminator(text.at(c)) || isCloser(text.at(c))))
        ++c;
      // A point followed directly by more text (3.14, e.g.) ends nothing.
      if (c == n || text.at(c).isSpace()) {
        spans.append({start, c});
        start = c;
        i = c + 1;
      } else {
        ++i;
      }
    } else if (i - start >= 180) {
      const int end = forcedEnd(text, start, i);
      spans.append({start, end});
      start = end;
      i = end;
    } else {
      ++i;
    }
  }
  if (start < n)
    spans.append({start, n});
  return spans;
}

bool looksLikeListItem(const QString& lineText) {
  const QString line = lineText.trimmed();
  if (line.isEmpty())
    return false;
  if (isListMarker(line.front()))
    return true;
  int digits = 0;
  while (digits < line.size() && line.at(digits).isDigit())
    ++digits;
  if (digits > 3)
    return false;
  int position = digits;
  if (digits == 0) {
    if (!isHangulSyllable(line.front().unicode()))
      return false;
    position = 1;
  }
  if (position >= line.size() || (line.at(position) != u'.' && line.at(position) != u')'))
    return false;
  return position + 1 == line.size() || line.at(position + 1).isSpace();
}
