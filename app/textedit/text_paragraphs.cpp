// Paragraph blocks: the lines under a point that read as one paragraph, and
// their rewriting into the same width, indents and alignment.

#include "document/edit_scope.h"
#include "document_text.h"

#include "document/glyph_font.h"
#include "document/glyph_redaction.h"
#include "document/page_sentences.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Nearest-line scores (2 x vertical + horizontal distance) from here on find
// nothing.
constexpr double kMaxScore = 4;

double gap(double value, double low, double high) { return value < low ? low - value : value > high ? value - high : 0; }

// Whether `lower` continues the block from `upper` below it; *pitch gets
// their baseline distance. previous is the pitch of the pair accepted before.
bool joins(const PageTextLine& upper, const PageTextLine& lower, std::optional<double> previous,
           double* pitch) {
  const double size = upper.fontSize;
  if (std::abs(upper.fontSize - lower.fontSize) > 0.6f || upper.color != lower.color)
    return false;
  *pitch = lower.originY - upper.originY;
  if (*pitch < 0.8 * size || *pitch > 1.9 * size)
    return false;
  if (previous && std::abs(*pitch - *previous) > 0.25 * size)
    return false;
  const double overlap = std::min(upper.box.right(), lower.box.right()) - std::max(upper.box.left(), lower.box.left());
  return overlap > 0.3 * std::min(upper.box.width(), lower.box.width());
}

// The line's characters as code points, one per character box.
QList<uint> lineCodePoints(const PageTextLine& line) { return codePoints(line.text); }

// The width of the line's first word from its first character's left: the
// characters before the first space, the first character alone for a word
// of one character or a line that starts with a space.
double firstWordWidth(const PageTextLine& line) {
  const QList<uint> points = lineCodePoints(line);
  const QList<QRectF>& boxes = line.charBoxes;
  const qsizetype space = points.indexOf(0x20);
  qsizetype last = space < 0 ? points.size() - 1 : space - 1;
  if (last < 1)
    last = 0;
  last = std::min(last, boxes.size() - 1);
  return boxes[last].right() - boxes.first().left();
}

// Where a list item's own text starts: the left of the first character after
// the marker and the spaces that follow it, or the line's left without one.
double listBodyX(const PageTextLine& line) {
  const QList<uint> points = lineCodePoints(line);
  const auto isSpace = [](uint c) { return QChar::isSpace(char32_t(c)); };
  qsizetype i = 0;
  while (i < points.size() && isSpace(points[i]))
    ++i;
  while (i < points.size() && !isSpace(points[i]))
    ++i;
  while (i < points.size() && isSpace(points[i]))
    ++i;
  return i < points.size() && i < line.charBoxes.size() ? line.charBoxes[i].left() : line.box.left();
}

// Whether line k (k > 0) of the block starts a paragraph of its own.
bool startsParagraph(const QList<PageTextLine>& lines, qsizetype k, double left, double right) {
  const PageTextLine& line = lines[k];
  const PageTextLine& previous = lines[k - 1];
  if (looksLikeListItem(line.text))
    return true;
  const double s = previous.fontSize;
  // The previous line ended although this line's first word would have fit.
  if (!line.charBoxes.isEmpty() && (right - left) - 0.5 * s > s * 0.35 + previous.box.width() + firstWordWidth(line))
    return true;
  const QString ended = previous.text.trimmed();
  static const QString stops = QStringLiteral(".!?。…:");
  return !ended.isEmpty() && stops.contains(ended.back()) && previous.box.right() < right - 2 * s;
}

// The block's text as paragraphs and their indents.
void buildText(DocumentText::TextBlock& block) {
  double left = block.lines.first().box.left();
  double right = block.lines.first().box.right();
  for (const PageTextLine& line : std::as_const(block.lines)) {
    left = std::min(left, line.box.left());
    right = std::max(right, line.box.right());
  }
  QString text;
  for (qsizetype k = 0; k < block.lines.size(); ++k) {
    const PageTextLine& line = block.lines[k];
    if (k > 0 && !startsParagraph(block.lines, k, left, right)) {
      block.indents.last().setY(line.box.left());
      if (text.endsWith(u' ') || text.endsWith(u'-') || line.text.startsWith(u' ')) {
        if (text.endsWith(u'-'))
          text.chop(1);
      } else {
        text += u' ';
      }
      text += line.text;
      continue;
    }
    if (k > 0)
      text = text.trimmed() + u'\n';
    const double other = looksLikeListItem(line.text) ? listBodyX(line) : line.box.left();
    block.indents.append(QPointF(line.box.left(), other));
    text += line.text;
  }
  block.text = text.trimmed();
}

int alignmentOf(const QList<PageTextLine>& lines) {
  const auto spread = [&lines](auto value) {
    const auto [low, high] = std::minmax_element(lines.cbegin(), lines.cend(), [&value](const auto& a, const auto& b) {
      return value(a) < value(b);
    });
    return value(*high) - value(*low);
  };
  if (spread([](const PageTextLine& l) { return l.box.left(); }) <= 3)
    return 0;
  if (spread([](const PageTextLine& l) { return l.box.center().x(); }) < 3)
    return 1;
  if (spread([](const PageTextLine& l) { return l.box.right(); }) < 2)
    return 2;
  return 0;
}

// What laying the new paragraphs out into the block needs.
struct ParagraphLayout {
  const PdfDocument::GlyphFont* glyphFont = nullptr;
  const DocumentText::TextBlock* block = nullptr;
  QStringList paragraphs;
  double left = 0;   // L: the lines' smallest left
  double right = 0;  // R: their largest right
  double slack = 0;  // how far a line may run past R, as the old lines did
};

struct LaidOut {
  QStringList lines;
  QList<float> offsets;  // x of each line from left
};

LaidOut layoutParagraphs(const ParagraphLayout& layout, bool squeeze) {
  const DocumentText::TextBlock& block = *layout.block;
  const float size = block.fontSize;
  LaidOut out;
  for (qsizetype i = 0; i < layout.paragraphs.size(); ++i) {
    QPointF x(layout.left, layout.left);
    if (!block.indents.isEmpty() && block.alignment == 0)
      x = block.indents[std::min(i, block.indents.size() - 1)];
    const double firstWidth = layout.right - x.x() + layout.slack;
    const double otherWidth = layout.right - x.y() + layout.slack;
    const QStringList lines = wrapParagraph(*layout.glyphFont, layout.paragraphs[i].trimmed(), size,
                                            float(firstWidth), float(otherWidth), squeeze);
    for (qsizetype n = 0; n < lines.size(); ++n) {
      const double width = n == 0 ? firstWidth : otherWidth;
      const double lineX = n == 0 ? x.x() : x.y();
      const double free = width - layout.glyphFont->width(lines[n], size);
      const double offset = block.alignment == 1 ? free * 0.5 : block.alignment == 2 ? free : 0;
      out.lines.append(lines[n]);
      out.offsets.append(float(offset + lineX - layout.left));
    }
  }
  return out;
}

// How far the old lines ran past their boxes when measured with the glyph
// font, capped, plus a quarter point: the room a new line may take beyond R.
double measuredSlack(const DocumentText::TextBlock& block, const PdfDocument::GlyphFont& glyphFont) {
  double slack = 0;
  for (const PageTextLine& line : block.lines) {
    if (line.charBoxes.isEmpty())
      continue;
    const double span = line.charBoxes.last().right() - line.charBoxes.first().left();
    slack = std::max(slack, glyphFont.width(line.text.trimmed(), block.fontSize) - span);
  }
  return std::min(slack, 0.3 * block.fontSize) + 0.25;
}

// The first count code points of text.
}  // namespace

PageTextLine DocumentText::readTextLine(KxTextPage* textPage, int block, int line) {
  TextLine result;
  const int count = kx_textpage_char_count(textPage, block, line);
  if (count < 1)
    return result;
  KxRect box{};
  kx_textpage_line_bbox(textPage, block, line, &box);
  result.box = QRectF(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
  KxPoint direction{1, 0};
  if (kx_textpage_line_dir(textPage, block, line, &direction) == KX_OK) {
    result.dirX = direction.x;
    result.dirY = direction.y;
  }
  result.found = true;
  DocumentTextPages::readLineCharacters(textPage, block, line, result, true);
  return result;
}

DocumentText::TextBlock DocumentText::blockAt(int page, const QPointF& point) const {
  TextBlock result;
  const TextPageRef textPage = m_document->textPages().textPage(page);
  if (!textPage)
    return result;
  KxTextPage* const tp = textPage.get();

  QList<TextLine> candidates;
  forEachTextLine(tp, [&](int block, int line) {
    KxPoint direction{1, 0};
    if (kx_textpage_line_wmode(tp, block, line) >= 1 ||
        (kx_textpage_line_dir(tp, block, line, &direction) == KX_OK && std::abs(direction.y) > 0.01f))
      return;
    TextLine candidate = readTextLine(tp, block, line);
    if (candidate.found && !candidate.text.trimmed().isEmpty())
      candidates.append(std::move(candidate));
  });

  qsizetype nearest = -1;
  double best = kMaxScore;
  for (qsizetype i = 0; i < candidates.size(); ++i) {
    const QRectF& box = candidates[i].box;
    const double score = 2 * gap(point.y(), box.top(), box.bottom()) + gap(point.x(), box.left(), box.right());
    if (score < best) {
      best = score;
      nearest = i;
    }
  }
  if (nearest < 0)
    return result;

  std::optional<double> pitch;
  qsizetype top = nearest;
  for (double next = 0; top > 0 && joins(candidates[top - 1], candidates[top], pitch, &next); --top)
    pitch = next;
  qsizetype bottom = nearest;
  for (double next = 0; bottom + 1 < candidates.size() && joins(candidates[bottom], candidates[bottom + 1], pitch, &next);
       ++bottom)
    pitch = next;

  result.lines = candidates.mid(top, bottom - top + 1);
  result.found = true;
  for (const TextLine& line : std::as_const(result.lines))
    result.rect = result.rect.isNull() ? line.box : result.rect.united(line.box);
  const TextLine& first = result.lines.first();
  result.fontSize = first.fontSize;
  result.color = first.color;
  result.bold = first.bold;
  result.serif = first.serif;
  buildText(result);
  result.lineSpacing = result.lines.size() == 1
                           ? result.fontSize * 1.3f
                           : float((result.lines.last().originY - first.originY) / double(result.lines.size() - 1));
  result.alignment = alignmentOf(result.lines);
  return result;
}

bool DocumentText::editBlock(int page, const TextBlock& block, const QString& newText, QString* notice) {
  if (notice)
    notice->clear();
  if (!block.found || block.lines.isEmpty())
    return false;
  if (block.lines.size() == 1)
    return editTextLine(page, block.lines.first(), newText, notice, block.fontSize, block.color);

  EditScope scope(m_document, QT_TRANSLATE_NOOP("Undo", "문단 편집"));
  if (!scope.active) {
    m_document->setLastError(engineErrorText());
    return false;
  }
  KxDocument* const document = m_document->handle();
  scope.touch(page);

  // The font of the paragraph: that of the character at its first line's
  // start.
  const TextLine& first = block.lines.first();
  int paragraphFontObject = 0;
  const KxFontPtr paragraphFont(
      lineFontAt(page, QPointF(first.originX + 0.5, first.box.center().y()), &paragraphFontObject));

  PdfDocument::GlyphFont glyphFont =
      m_document->fonts().editGlyphFont(page, paragraphFont.get(), newText, block.serif, block.bold);
  glyphFont.calibrate(block.lines);
  writeWithLineFont(page, paragraphFont.get(), paragraphFontObject, glyphFont);
  glyphFont.wordSpacing = 0;
  const auto finish = [&](bool done) {
    scope.failed = scope.failed || !done;
    glyphFont.release();
    return done;
  };

  // The old glyphs go by their centres.
  std::vector<KxQuad> quads;
  for (const TextLine& line : block.lines)
    for (const QRectF& box : line.charBoxes)
      quads.push_back(shrunkQuad(box));
  if (!redactGlyphs(document, page, quads)) {
    m_document->setLastError(engineErrorText());
    return finish(false);
  }
  m_document->textPages().discard();
  if (newText.trimmed().isEmpty())
    return finish(true);

  const QString missing =
      glyphFont.primary == paragraphFont.get() ? glyphFont.substitutedChars(newText) : QString();
  ParagraphLayout layout;
  layout.glyphFont = &glyphFont;
  layout.block = &block;
  layout.paragraphs = newText.trimmed().split(u'\n');
  layout.left = block.lines.first().box.left();
  layout.right = block.lines.first().box.right();
  for (const TextLine& line : block.lines) {
    layout.left = std::min(layout.left, line.box.left());
    layout.right = std::max(layout.right, line.box.right());
  }
  layout.slack = measuredSlack(block, glyphFont);
  LaidOut laidOut = layoutParagraphs(layout, false);
  if (laidOut.lines.size() > block.lines.size()) {
    LaidOut squeezed = layoutParagraphs(layout, true);
    if (squeezed.lines.size() < laidOut.lines.size())
      laidOut = std::move(squeezed);
  }
  if (!m_document->fonts().writeText(page, QPointF(layout.left, block.lines.first().originY), laidOut.lines.join(u'\n'),
                                     block.fontSize, block.color, nullptr, 1, 0, block.lineSpacing, &laidOut.offsets, 0,
                                     false, &glyphFont, nullptr))
    return finish(false);

  if (notice) {
    QStringList said;
    if (m_document->editFont().isEmpty() && glyphFont.primary != paragraphFont.get())
      said.append(tr("원본 글꼴에 없는 글자가 있어 비슷한 글꼴로 대체했습니다."));
    else if (m_document->editFont().isEmpty() && !missing.isEmpty())
      said.append(tr("원본 글꼴에 없는 글자(%1)는 비슷한 글꼴로 넣었습니다.")
                      .arg(fromCodePoints(codePoints(missing), 0, kNoticeChars)));
    if (std::any_of(block.lines.cbegin(), block.lines.cend(), [](const TextLine& line) { return line.mixedStyle; }))
      said.append(tr("굵기·크기·색이 다른 글자가 섞여 있던 문단이라 한 가지 모양으로 바뀌었습니다."));
    if (laidOut.lines.size() > block.lines.size())
      said.append(tr("고친 문단이 원래보다 %n줄 길어져 아래 내용과 겹칠 수 있습니다.", nullptr,
                     int(laidOut.lines.size() - block.lines.size())));
    *notice = said.join(u' ');
  }
  return finish(true);
}
