// The program's animation driver: animations run their whole course in
// steps on its timer, from their start (not jumped to the end by a clock
// that began before them), and the timer runs only while one does.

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
      connect(&animation, &QVariantAnimation::valueChanged, &animation,
              [&](const QVariant& value) { values << value.toDouble(); });
      animation.start();
      QTRY_VERIFY(driver.isRunning());
      QTRY_COMPARE_WITH_TIMEOUT(animation.state(), QAbstractAnimation::Stopped, 5000);
      QVERIFY2(values.size() >= 5, qPrintable(QStringLiteral("%1 steps").arg(values.size())));
      // The first step after the start value comes a tick in, not near the end.
      QVERIFY2(values.at(1) < 0.5, qPrintable(QString::number(values.at(1))));
      QCOMPARE(values.last(), 1.0);
      QVERIFY(std::is_sorted(values.begin(), values.end()));
      QTRY_VERIFY(!driver.isRunning());
    }
    driver.uninstall();
  }
};

QTEST_MAIN(SteadyAnimationDriverTest)
#include "steady_animation_driver_test.moc"
