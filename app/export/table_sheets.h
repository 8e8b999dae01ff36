#pragma once
// What a page gives a spreadsheet: the grid of a detected table, or its
// text lines as rows split into cells at wide gaps.

#include <kxengine.h>

#include <QList>
#include <QStringList>

#include "document/char_line.h"

// A rows x columns grid of the cells' texts, each put at its row and
// column (spans ignored; a cell outside the grid dropped), every row
// without its trailing empty texts (a row left empty stays).
QList<QStringList> tableGridRows(int rows, int columns, const KxTableCell* cells, int count);

// A line's cells: a new cell starts where a character lies more than
// max(8, 1.6 x the line's average size) points right of the last
// non-space one. Trimmed, none empty.
QStringList lineCells(const CharLine& line);

// The lines in reading order, each row the cells of the lines gathered
// into it (their centres within 2 points), left to right. Lines without a
// cell add nothing.
QList<QStringList> textRows(QList<CharLine> lines);
