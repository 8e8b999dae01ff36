// A scripted run whose only step blocks and never returns, with a short
// deadline and grace: the watchdog must end the process with the report
// complete. Usage: kestrel_selftest_stuck_run <output folder>
#include <QGuiApplication>
#include <QThread>

#include "selftest/qml_error_filter.h"
#include "selftest/runner.h"

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  if (argc < 2)
    return 64;
  installQmlErrorFilter();
  Runner* run = makeRunner();
  run->outDir = QString::fromLocal8Bit(argv[1]);
  if (!run->openReport(QStringLiteral("report.txt")))
    return 3;
  run->stepGraceMs = 300;
  run->addStep([run] {
    run->check(true, QStringLiteral("before the stuck step"));
    qWarning("TypeError: seen before the step stuck");
    return 0;
  });
  run->addStep(
      [] {
        for (;;)
          QThread::msleep(20);
        return 0;
      },
      200);
  run->start(0);
  return application.exec();
}
