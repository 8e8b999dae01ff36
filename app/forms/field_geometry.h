#pragma once
// Pure geometry of form fields on a page: whether a proposed field lies on
// one that exists, and the order top to bottom, left to right that the Tab
// key should follow.

#include <QList>
#include <QRectF>

// Whether the two rectangles share more than 0.3 of the smaller one's
// area; rectangles that only touch never do.
bool fieldsOverlap(const QRectF& a, const QRectF& b);

struct PositionedWidget {
  int id = 0;
  QRectF rect;
};

// The ids in reading order: rows by vertical centre, each judged against
// its first widget (tolerance half the smaller height, at least 4 points),
// each row left to right.
QList<int> positionalOrder(QList<PositionedWidget> widgets);
