#pragma once
// Where pdftotext finds the words of a saved file: the reference the tests
// hold drawn and rewritten text against.

#include <QList>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "pdf_fixture.h"

// One word with its box in page points, y down: the edges as pdftotext
// prints them, and the same box as a rectangle.
struct WordBox {
  double xMin = -1, yMin = -1, xMax = -1, yMax = -1;
  QString text;
  QRectF box;
};

// The words of `pdftotext -bbox` on one page (1-based) of a file, or on
// every page when page is 0, in its order; none when the tool fails.
inline QList<WordBox> pdftotextWords(const QString& path, int page = 0) {
  QStringList arguments{QStringLiteral("-bbox")};
  if (page > 0)
    arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
  arguments << path << QStringLiteral("-");
  static const QRegularExpression word(QStringLiteral(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
  QList<WordBox> out;
  const QString xml = QString::fromUtf8(runTool(QStringLiteral("pdftotext"), arguments));
  for (const QRegularExpressionMatch& m : word.globalMatch(xml)) {
    const double xMin = m.captured(1).toDouble(), yMin = m.captured(2).toDouble();
    const double xMax = m.captured(3).toDouble(), yMax = m.captured(4).toDouble();
    out.append({xMin, yMin, xMax, yMax, m.captured(5), QRectF(QPointF(xMin, yMin), QPointF(xMax, yMax))});
  }
  return out;
}

// The words' texts, in the same order.
inline QStringList wordTexts(const QList<WordBox>& words) {
  QStringList out;
  for (const WordBox& word : words)
    out.append(word.text);
  return out;
}
