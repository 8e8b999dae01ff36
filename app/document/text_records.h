#pragma once
// What the document's text queries answer: the line under a point and how
// it looks, a search hit, a sentence, a line with its box (page points).

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

// The text line nearest a point, and how it looks.
struct PageTextLine {
  bool found = false;
  QRectF box;
  QString text;
  float fontSize = 12;
  QColor color = Qt::black;
  double originX = 0;
  double originY = 0;
  double dirX = 1;
  double dirY = 0;
  QString fontName;
  bool bold = false;
  bool italic = false;
  bool serif = false;
  bool mixedStyle = false;
  QList<QRectF> charBoxes;
};

// One hit of the document's searchPage: a rectangle per matched
// quadrilateral and the line holding it, white space simplified.
struct PageSearchHit {
  QList<QRectF> rects;
  QString context;
};

// One sentence of a page with a box per line segment it covers.
struct PageSentence {
  QString text;
  QList<QRectF> boxes;
};

// One text line of a page, white space simplified, with its box (page
// points).
struct PageTextBox {
  QString text;
  QRectF box;
};