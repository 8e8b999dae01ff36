#pragma once
// One text line of a page in which every character still knows its place:
// a match found in the line's text becomes a page rectangle through it.

#include <kxengine.h>

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

struct CharLine {
  QString text;
  // For every UTF-16 unit of text, the engine character it came from (an
  // index into charBoxes); a character outside the BMP gives two equal ones.
  QList<int> charIndex;
  // The bounds of each character read, in engine order.
  QList<QRectF> charBoxes;
  QRectF lineRect;  // null when the engine reports no box
  float averageSize = 0;
  bool bold = false;  // the first character's font is bold
  QPointF direction{1, 0};
};

// Reads one line of a text page and appends it unless its text is empty.
void appendCharLine(QList<CharLine>& lines, KxTextPage* textPage, int block, int line);
// Every line of the page's text blocks, in reading order (none for null).
QList<CharLine> pageCharLines(KxTextPage* textPage);
