/*
 * Flattens a text to one line, handing back text without breaks as it came.
 */
#include "report_line.h"

#include <QRegularExpression>

QString reportLine(const QString& text) {
  if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
    return text;
  // CR LF comes first, or the pair would become two separators.
  static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
  return QString(text).replace(breaks, QStringLiteral(" / "));
}
