#pragma once
// Recognised words gathered into the lines a reader sees, and those lines
// joined into text. Plain geometry in page points (y downwards), so that
// every recogniser's words are grouped the same way.

#include <QList>
#include <QRectF>
#include <QString>

#include "pdf_document.h"
#include "reading_orders.h"

// The region recognised for a requested rectangle: the rectangle clipped to
// the page box, or the whole page box when less than 4 points of it are
// left in width or height.
QRectF recognitionRegion(const QRectF& rect, const QRectF& pageBox);
// The render scale for a region of that size: 300 dpi, lowered so that the
// region stays within 40 million pixels (worked in 32-bit floats).
float recognitionScale(double width, double height);
// The resolution the engine is asked for at that scale, at least 1.
int recognitionDpi(float scale);

// Two boxes lie on one line when they overlap vertically by more than this
// share of the smaller height.
inline constexpr double kOcrLineOverlap = 0.5;
// A gap between two words wider than this share of the line's median word
// height is a space.
inline constexpr double kOcrWordGap = 0.18;
// The median height of a line without any.
inline constexpr double kOcrDefaultHeight = 10;
// A gap above a line wider than this share of its height is a blank line.
inline constexpr double kOcrParagraphGap = 0.9;

// The words as lines, top to bottom: taken by their vertical centres, each
// joins the first line made so far that it overlaps enough (the line's box
// growing by it), else starts one; each line's text is its words left to
// right, spaced where they stand apart.
QList<PageTextBox> recognisedLines(QList<RecognisedWord> words);

// The lines' texts one a line, an empty line before a line lying far below
// the one above; no white space at either end.
QString recognisedText(const QList<PageTextBox>& lines);
