#pragma once
// The one `finished` a PdfTools job ends with, waited for and checked to
// come once, with the job's arguments.

#include <QSignalSpy>
#include <QString>
#include <QtTest>

#include "tests/test_time.h"
#include "tools/pdf_tools.h"

struct Finished {
  bool ok = false;
  QString message;
  QString outputPath;
};

inline Finished waitFinished(PdfTools& tools, QSignalSpy& spy, int timeout = 120000) {
  if (spy.isEmpty() && !spy.wait(TestTime::ms(timeout)))
    return {false, QStringLiteral("no finished"), {}};
  QTest::qWait(20);  // a second finished would show here
  if (spy.size() != 1 || tools.busy())
    return {false, QStringLiteral("finished %1 times").arg(spy.size()), {}};
  const QList<QVariant> args = spy.takeFirst();
  return {args[0].toBool(), args[1].toString(), args[2].toString()};
}
