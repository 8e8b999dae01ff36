#include "table_sheets.h"

#include <algorithm>

#include "document/reading_orders.h"

namespace {

// Words further apart than this (or 1.6 characters) are in different cells.
constexpr double kMinCellGap = 8;
constexpr double kCellGapInCharacters = 1.6;

}  // namespace

QList<QStringList> tableGridRows(int rows, int columns, const KxTableCell* cells, int count) {
  QList<QStringList> grid(rows, QStringList(columns));
  for (int i = 0; i < count; ++i) {
    const KxTableCell& cell = cells[i];
    if (cell.row >= 0 && cell.row < rows && cell.col >= 0 && cell.col < columns)
      grid[cell.row][cell.col] = QString::fromUtf8(cell.text);
  }
  for (QStringList& row : grid) {
    while (!row.isEmpty() && row.constLast().isEmpty())
      row.removeLast();
  }
  return grid;
}

QStringList lineCells(const CharLine& line) {
  const double gap = std::max(kMinCellGap, kCellGapInCharacters * double(line.averageSize));
  QStringList cells;
  QString cell;
  bool seenInk = false;
  double lastInkRight = 0;
  int index = -1;
  for (qsizetype i = 0; i < line.text.size(); ++i) {
    // A unit without its own entry belongs to the character before it.
    if (i < line.charIndex.size())
      index = line.charIndex[i];
    const QRectF box = index >= 0 && index < line.charBoxes.size() ? line.charBoxes[index] : QRectF();
    const QChar ch = line.text.at(i);
    if (seenInk && box.left() > lastInkRight + gap && !cell.trimmed().isEmpty()) {
      cells.append(cell.trimmed());
      cell.clear();
    }
    cell += ch;
    if (!ch.isSpace()) {
      seenInk = true;
      lastInkRight = box.right();
    }
  }
  if (!cell.trimmed().isEmpty())
    cells.append(cell.trimmed());
  return cells;
}

QList<QStringList> textRows(QList<CharLine> lines) {
  // The rows of the reading order itself: judging each line against the
  // one before would let a slanting chain of lines join rows or not
  // depending on their left edges.
  const QList<int> lineRows = sortInReadingOrder(lines);
  QList<QStringList> rows;
  int lastRow = -1;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QStringList cells = lineCells(lines[i]);
    if (cells.isEmpty())
      continue;
    if (rows.isEmpty() || lineRows[i] != lastRow)
      rows.append(QStringList());
    rows.last() += cells;
    lastRow = lineRows[i];
  }
  return rows;
}
