/*
 * Turns box coordinates into sort keys in which NaN counts as infinity, then builds rows and
 * reading order on them. gatherRows sorts indices rather than lines and notes a row for each;
 * sortInReadingOrder moves the caller's lines through it, sorts with lineReadingLess and refills
 * the same list. std::sort is not stable, so items with equal keys may land in either order.
 */
#include "reading_orders.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace {

// A coordinate as a sort key: a box that is not a number (a damaged page
// or recognition result) goes last instead of comparing as neither before
// nor after anything, which would break the order a sort relies on.
double key(double value) { return std::isnan(value) ? std::numeric_limits<double>::infinity() : value; }

double centreY(const QRectF& box) { return key(box.y() + box.height() / 2); }

}  // namespace

QList<LineInRow> gatherRows(QList<CharLine> lines) {
  const qsizetype count = lines.size();
  const auto size = static_cast<size_t>(count);
  std::vector<qsizetype> byCentre(size);
  std::iota(byCentre.begin(), byCentre.end(), 0);
  std::vector<double> centres(size);
  for (qsizetype i = 0; i < count; ++i)
    centres[size_t(i)] = centreY(lines[i].lineRect);
  std::sort(byCentre.begin(), byCentre.end(),
            [&centres](qsizetype a, qsizetype b) { return centres[size_t(a)] < centres[size_t(b)]; });
  std::vector<int> rows(size, 0);
  int row = -1;
  double rowCentre = 0;
  for (const qsizetype i : byCentre) {
    const double centre = centres[size_t(i)];
    // With centres 100, 101.5 and 102.5 the third starts row 1: it lies 2.5 from the row's first
    // line, though only 1 from the line before. The negated test also holds for infinity minus
    // infinity, which is NaN, so each line without a usable centre gets its own row.
    if (row < 0 || !(centre - rowCentre <= kRowTolerance)) {
      ++row;
      rowCentre = centre;
    }
    rows[size_t(i)] = row;
  }
  QList<LineInRow> placed;
  placed.reserve(count);
  for (qsizetype i = 0; i < count; ++i)
    placed.append(LineInRow{rows[size_t(i)], std::move(lines[i])});
  return placed;
}

// Comparing row numbers keeps the order transitive, which a tolerance test on the centres would
// not be.
bool lineReadingLess(const LineInRow& a, const LineInRow& b) {
  if (a.row != b.row)
    return a.row < b.row;
  return key(a.line.lineRect.left()) < key(b.line.lineRect.left());
}

QList<int> sortInReadingOrder(QList<CharLine>& lines) {
  QList<LineInRow> placed = gatherRows(std::move(lines));
  std::sort(placed.begin(), placed.end(), lineReadingLess);
  // A moved-from list has unspecified content, so it is emptied before refilling.
  lines.clear();
  lines.reserve(placed.size());
  QList<int> rows;
  rows.reserve(placed.size());
  for (LineInRow& item : placed) {
    rows.append(item.row);
    lines.append(std::move(item.line));
  }
  return rows;
}

bool ocrWordCentreLess(const RecognisedWord& a, const RecognisedWord& b) { return centreY(a.box) < centreY(b.box); }

bool ocrLineTopLess(const RecognisedLine& a, const RecognisedLine& b) { return key(a.box.top()) < key(b.box.top()); }

bool ocrWordLeftLess(const RecognisedWord& a, const RecognisedWord& b) {
  return key(a.box.left()) < key(b.box.left());
}

bool inkDistanceGreater(const InkSample& a, const InkSample& b) { return a.distance > b.distance; }
