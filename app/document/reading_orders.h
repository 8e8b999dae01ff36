#pragma once
// The orders in which the analysis tools put what they found on a page
// before grouping or writing it: text lines into rows, recognised words
// into lines, lines top to bottom, ink samples most distinct first. Each
// comparison is a strict weak order (one a sort may rely on), so that every
// tool naming one orders its items the same way. Geometry is in page points
// with y growing downwards.

#include <QList>
#include <QRectF>
#include <QString>
#include <QtGlobal>

#include "char_line.h"

// A text line with the row it was gathered into (rows counted from the
// top of the page).
struct LineInRow {
  int row = 0;
  CharLine line;
};

// A line lies in a row when its centre is at most this far from the centre
// of the row's first line.
inline constexpr double kRowTolerance = 2.0;

// Lines into rows: taken by the centre of their boxes from the top, a line
// joins the row under way when its centre lies within kRowTolerance of the
// centre of that row's first line, else it starts the next row. Judging by
// the first line keeps a chain of lines each a little lower than the last
// from drifting into one row. The lines come back in the order given,
// moved, each with its row.
QList<LineInRow> gatherRows(QList<CharLine> lines);

// By row, then by left edge.
bool lineReadingLess(const LineInRow& a, const LineInRow& b);

// The lines in reading order: gathered into rows, then sorted by row and
// left edge. Answers each sorted line's row.
QList<int> sortInReadingOrder(QList<CharLine>& lines);

// One word a recognition found in a page region.
struct RecognisedWord {
  QRectF box;
  QString text;
};

// One line of recognised words: the union of their boxes and the words.
struct RecognisedLine {
  QRectF box;
  QList<RecognisedWord> words;
};

// One ink pixel of an analysed region: how far its colour lies from the
// paper's, and the pixel itself.
struct InkSample {
  qint32 distance = 0;
  quint32 pixel = 0;
};

// By the centre of the box (words before they are gathered into lines).
bool ocrWordCentreLess(const RecognisedWord& a, const RecognisedWord& b);
// By the top of the box (lines top to bottom).
bool ocrLineTopLess(const RecognisedLine& a, const RecognisedLine& b);
// By the left edge (the words of one line).
bool ocrWordLeftLess(const RecognisedWord& a, const RecognisedWord& b);
// The larger distance first; the pixel is not compared.
bool inkDistanceGreater(const InkSample& a, const InkSample& b);
