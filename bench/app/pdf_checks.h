#pragma once
// What the reference tools say about a PDF file a harness made or wrote:
// whether qpdf finds it sound, and the resolution of its pictures as
// `pdfimages -list` gives it.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>

#include "harness_figures.h"

namespace harness {

// A tool's standard output once it has run to its end; empty when it did
// not end within five minutes.
inline QString toolOutput(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(300000))
    return {};
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// qpdf ran to its end with 0 or 3 (done, with warnings), its standard
// output in *output when given.
inline bool qpdfReads(const QStringList& arguments, QByteArray* output = nullptr) {
  QProcess process;
  process.start(QStringLiteral("qpdf"), arguments);
  if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit)
    return false;
  if (output)
    *output = process.readAllStandardOutput();
  return process.exitCode() == 0 || process.exitCode() == 3;
}

// The pages qpdf counts, -1 when it cannot read the file.
inline int qpdfPageCount(const QString& pdf) {
  QByteArray out;
  return qpdfReads({QStringLiteral("--show-npages"), pdf}, &out) ? out.trimmed().toInt() : -1;
}

// `qpdf --check` found nothing wrong.
inline bool qpdfClean(const QString& pdf) { return toolMs(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}) >= 0; }

// The pictures `pdfimages -list` finds and their highest x-ppi and y-ppi,
// -1 when it lists none.
struct ImageResolution {
  int images = 0;
  int highestX = -1;
  int highestY = -1;
};

inline ImageResolution imageResolution(const QString& pdf) {
  ImageResolution r;
  const QStringList lines =
      toolOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // Two lines of headings, then: page num type width height color comp bpc
  // enc interp object ID x-ppi y-ppi size ratio.
  for (qsizetype i = 2; i < lines.size(); ++i) {
    const QStringList cells = lines.at(i).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (cells.size() < 14)
      continue;
    ++r.images;
    r.highestX = std::max(r.highestX, cells.at(12).toInt());
    r.highestY = std::max(r.highestY, cells.at(13).toInt());
  }
  return r;
}

}  // namespace harness
