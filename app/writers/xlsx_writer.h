#pragma once
// A SpreadsheetML workbook (.xlsx) of named tables of text.

#include <QList>
#include <QString>
#include <QStringList>

struct XlsxSheet {
  QString name;
  QList<QStringList> rows;  // rows may differ in length
};

// Writes one worksheet per sheet, in order. Sheet names lose the characters
// a workbook forbids ("[]:*?/\"), keep 28 characters, and are made unique
// ignoring case ("N", "N (2)", ...); an empty one becomes "Sheet<i>". Columns
// empty in every row are dropped; a cell that reads as a number or a
// percentage is stored as a value. False with the first archive error in
// *error (when given).
bool writeXlsx(const QString& path, const QList<XlsxSheet>& sheets, QString* error);

// The workbook's letters of a column from 0: A ... Z, AA, AB, ...
QString xlsxColumnName(int column);
