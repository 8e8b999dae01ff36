/*
 * Groups recognised words into lines by the geometry of their boxes, and works out the region and
 * resolution to recognise at. Words are sorted by vertical centre and gathered into lines, which
 * are sorted by their tops before each becomes text. Joining the lines relies on that order, since
 * each gap is measured from the line before.
 */
#include "ocr_lines.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// 300 dpi, as the 32-bit float the pixel budget is worked out in.
constexpr float kBaseScale = 300.0f / 72.0f;
constexpr float kPixelBudget = 40'000'000.0f;
// A smaller region after clipping means the whole page.
constexpr double kSmallestRegion = 4;

// The smallest box holding both; unlike QRectF::united, a box without area
// still counts.
QRectF boxUnion(const QRectF& a, const QRectF& b) {
  const double left = std::min(a.left(), b.left());
  const double top = std::min(a.top(), b.top());
  const double right = std::max(a.right(), b.right());
  const double bottom = std::max(a.bottom(), b.bottom());
  return QRectF(left, top, right - left, bottom - top);
}

bool onOneLine(const QRectF& line, const QRectF& word) {
  const double overlap = std::min(line.bottom(), word.bottom()) - std::max(line.top(), word.top());
  return overlap > kOcrLineOverlap * std::min(line.height(), word.height());
}

// The element at count / 2 of the heights, as a partial sort leaves it.
double medianHeight(const QList<RecognisedWord>& words) {
  std::vector<double> heights;
  heights.reserve(size_t(words.size()));
  for (const RecognisedWord& word : words)
    heights.push_back(word.box.height());
  if (heights.empty())
    return kOcrDefaultHeight;
  const auto middle = heights.begin() + std::ptrdiff_t(heights.size() / 2);
  std::nth_element(heights.begin(), middle, heights.end());
  return *middle;
}

QString lineText(QList<RecognisedWord>& words) {
  std::sort(words.begin(), words.end(), ocrWordLeftLess);
  // With a median height of 10, a gap over 1.8 becomes a space; words that touch or overlap are
  // run together.
  const double gap = kOcrWordGap * medianHeight(words);
  QString text;
  for (qsizetype i = 0; i < words.size(); ++i) {
    if (i > 0 && words[i].box.left() - words[i - 1].box.right() > gap)
      text += QLatin1Char(' ');
    text += words[i].text;
  }
  return text;
}

}  // namespace

QRectF recognitionRegion(const QRectF& rect, const QRectF& pageBox) {
  const QRectF region = rect.normalized().intersected(pageBox);
  // Asked as "not at least" so that a rectangle of NaNs means the page too.
  return !(region.width() >= kSmallestRegion) || !(region.height() >= kSmallestRegion) ? pageBox : region;
}

float recognitionScale(double width, double height) {
  const float area = float(height) * float(width);
  // Pixels grow with the square of the scale, hence the root. A region of 2000 by 2000 points
  // would need about 69 million pixels, so its scale drops to about 3.16, which recognitionDpi
  // rounds to 228.
  return area * kBaseScale * kBaseScale > kPixelBudget ? std::sqrt(kPixelBudget / area) : kBaseScale;
}

int recognitionDpi(float scale) { return std::max(int(std::lround(scale * 72.0f)), 1); }

QList<PageTextBox> recognisedLines(QList<RecognisedWord> words) {
  std::sort(words.begin(), words.end(), ocrWordCentreLess);
  QList<RecognisedLine> lines;
  for (RecognisedWord& word : words) {
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [&word](const RecognisedLine& l) { return onOneLine(l.box, word.box); });
    if (line == lines.end()) {
      lines.append(RecognisedLine{word.box, {std::move(word)}});
      continue;
    }
    // Later words are tested against the grown box, so the order in which words arrive affects the
    // grouping.
    line->box = boxUnion(line->box, word.box);
    line->words.append(std::move(word));
  }
  std::sort(lines.begin(), lines.end(), ocrLineTopLess);
  QList<PageTextBox> result;
  result.reserve(lines.size());
  for (RecognisedLine& line : lines)
    result.append({lineText(line.words), line.box});
  return result;
}

QString recognisedText(const QList<PageTextBox>& lines) {
  QString text;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QRectF& box = lines[i].box;
    if (i > 0 && box.top() - lines[i - 1].box.bottom() > kOcrParagraphGap * box.height())
      text += QLatin1Char('\n');
    text += lines[i].text + QLatin1Char('\n');
  }
  return text.trimmed();
}
