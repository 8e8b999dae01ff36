// Small helpers the program's harnesses share: their command-line options
// and the percentiles of their timings.
#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace harness {

// The value after `name` on the command line, else `fallback`.
inline QString option(const char* name, const QString& fallback) {
  const QStringList args = QCoreApplication::arguments();
  const qsizetype at = args.indexOf(QString::fromLatin1(name));
  return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
}

// The nearest-rank percentile (share 0.5 is the median), -1 for no values.
inline double percentile(QList<double> values, double share) {
  if (values.isEmpty())
    return -1;
  std::sort(values.begin(), values.end());
  return values[std::min(qsizetype(std::ceil(share * double(values.size()))) - 1, values.size() - 1)];
}

}  // namespace harness
