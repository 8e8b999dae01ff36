// The program's animation driver: animations run their whole course in
// steps on its timer, from their start (not jumped to the end by a clock
// that began before them), and the timer runs only while one does.

#include <QElapsedTimer>
#include <QVariantAnimation>
#include <QtTest>

#include "shell/steady_animation_driver.h"

class SteadyAnimationDriverTest : public QObject {
  Q_OBJECT

private slots:
  void animationsRunTheirCourseInSteps() {
    SteadyAnimationDriver driver(SteadyAnimationDriver::kIntervalMs);
    driver.install();
    QVERIFY(!driver.isRunning());
    for (int round = 0; round < 2; ++round) {
      QVariantAnimation animation;
      animation.setStartValue(0.0);
      animation.setEndValue(1.0);
      animation.setDuration(300);
      QList<double> values;
      QList<qint64> valuesAtMs;  // since the start, by a clock begun before the driver's
      QElapsedTimer sinceStart;
      connect(&animation, &QVariantAnimation::valueChanged, &animation, [&](const QVariant& value) {
        values << value.toDouble();
        valuesAtMs << sinceStart.elapsed();
      });
      sinceStart.start();
      animation.start();
      QTRY_VERIFY(driver.isRunning());
      QTRY_COMPARE_WITH_TIMEOUT(animation.state(), QAbstractAnimation::Stopped, 5000);
      QVERIFY2(values.size() >= 5, qPrintable(QStringLiteral("%1 steps").arg(values.size())));
      // The first step after the start value comes a tick in, not near the
      // end: no further on than the time that had passed, however late the
      // machine let it come.
      const double passed = (valuesAtMs.at(1) + 2) / 300.0;
      QVERIFY2(values.at(1) <= passed,
               qPrintable(QStringLiteral("%1 after %2 ms").arg(values.at(1)).arg(valuesAtMs.at(1))));
      QCOMPARE(values.last(), 1.0);
      QVERIFY(std::is_sorted(values.begin(), values.end()));
      QTRY_VERIFY(!driver.isRunning());
    }
    driver.uninstall();
  }
};

QTEST_MAIN(SteadyAnimationDriverTest)
#include "steady_animation_driver_test.moc"
