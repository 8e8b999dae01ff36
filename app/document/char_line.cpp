#include "char_line.h"

#include "text_page.h"

void appendCharLine(QList<CharLine>& lines, KxTextPage* textPage, int block, int line) {
  CharLine result;
  KxRect box{};
  if (kx_textpage_line_bbox(textPage, block, line, &box) == KX_OK)
    result.lineRect = fromKxRect(box);
  KxPoint direction{};
  if (kx_textpage_line_dir(textPage, block, line, &direction) == KX_OK)
    result.direction = QPointF(direction.x, direction.y);
  const int count = kx_textpage_char_count(textPage, block, line);
  float sizeSum = 0;
  for (int i = 0; i < count; ++i) {
    KxChar ch{};
    if (kx_textpage_char(textPage, block, line, i, &ch) != KX_OK)
      break;
    const char32_t codePoint = ch.codepoint;
    const QString units = QString::fromUcs4(&codePoint, 1);
    for (qsizetype unit = 0; unit < units.size(); ++unit)
      result.charIndex.append(i);
    result.text += units;
    // Every character read keeps its box, also one that gave no text, so
    // that charIndex values stay positions in this list.
    result.charBoxes.append(quadBounds(ch.quad));
    if (i == 0)
      result.bold = (ch.font_flags & 1) != 0;
    sizeSum += ch.size;
  }
  // Divided by the whole count even when reading stopped early.
  if (count > 0)
    result.averageSize = sizeSum / float(count);
  if (!result.text.isEmpty())
    lines.append(std::move(result));
}

QList<CharLine> pageCharLines(KxTextPage* textPage) {
  QList<CharLine> lines;
  forEachTextLine(textPage, [&](int block, int line) { appendCharLine(lines, textPage, block, line); });
  return lines;
}
