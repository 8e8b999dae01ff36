// What the clipboard probe answers: under Xvfb, for an image another
// program or this one put on the clipboard, for text, for an xclip that
// never answers or is missing; without an X display, at once.

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <csignal>

#include "selftest/clipboard_probe.h"

#define REQUIRE_X_DISPLAY()                                                             \
  if (QGuiApplication::platformName() == QLatin1String("offscreen"))                   \
  QSKIP("needs an X display: run under Xvfb as kestrel_selftest_clipboard_probe_x_test")

namespace {

// The probe's answer, the event loop running meanwhile, as the step that
// polls it lets it run; empty when it did not end within the bound.
QString probeClipboard() {
  ClipboardProbe probe;
  probe.start();
  if (!QTest::qWaitFor([&probe] { return probe.done(); }, TestTime::ms(ClipboardProbe::kDefaultTimeoutMs + 2000)))
    return {};
  return probe.result();
}

bool processGone(qint64 pid) {
  return kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

class ClipboardProbeTest : public QObject {
  Q_OBJECT

private slots:
  void skippedWithoutDisplay() {
    // Under X, the same answer when the display is not named.
    const bool named = qEnvironmentVariableIsSet("DISPLAY");
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    ClipboardProbe probe;
    QSignalSpy finished(&probe, &ClipboardProbe::finished);
    probe.start();
    if (named)
      qputenv("DISPLAY", display);
    QVERIFY(probe.done());
    QCOMPARE(probe.result(), QStringLiteral("skipped: no X display"));
    QVERIFY(finished.wait(TestTime::ms(1000)));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toString(), QStringLiteral("skipped: no X display"));
  }

  void imageOfAnotherProgram() {
    REQUIRE_X_DISPLAY();
    QProcess writer;
    writer.start(QStringLiteral("sh"),
                 {QStringLiteral("-c"), QStringLiteral("convert -size 600x240 xc:red png:- | "
                                                       "xclip -selection clipboard -t image/png -i >/dev/null 2>&1")});
    QVERIFY(writer.waitForFinished(TestTime::ms(30000)));
    QCOMPARE(writer.exitCode(), 0);
    // xclip serves the clipboard from a process of its own, which may take
    // it a moment after the first one ends.
    QTRY_COMPARE(probeClipboard(), QStringLiteral("600x240"));
  }

  // This program owns the clipboard: only its event loop, left running
  // while the probe is polled, answers xclip.
  void imageOfThisProgram() {
    REQUIRE_X_DISPLAY();
    QImage image(600, 240, QImage::Format_RGB32);
    image.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(image);
    QTRY_VERIFY(QGuiApplication::clipboard()->ownsClipboard());
    QCOMPARE(probeClipboard(), QStringLiteral("600x240"));
  }

  void textOnly() {
    REQUIRE_X_DISPLAY();
    QGuiApplication::clipboard()->setText(QStringLiteral("words, no picture"));
    QTRY_VERIFY(QGuiApplication::clipboard()->ownsClipboard());
    QCOMPARE(probeClipboard(), QStringLiteral("none"));
  }

  void missingXclip() {
    REQUIRE_X_DISPLAY();
    ClipboardProbe probe(nullptr, ClipboardProbe::kDefaultTimeoutMs, QStringLiteral("/nonexistent/xclip"));
    probe.start();
    QTRY_VERIFY(probe.done());
    QCOMPARE(probe.result(), QStringLiteral("none (/nonexistent/xclip did not start)"));
  }

  // A stand-in xclip that never answers is killed at the bound.
  void unansweredProbeTimesOut() {
    REQUIRE_X_DISPLAY();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    const QString program = dir.filePath(QStringLiteral("xclip"));
    QFile script(program);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho $$ > '%1'\nexec sleep 600\n").arg(pidFile).toUtf8());
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const int bound = TestTime::ms(500);
    ClipboardProbe probe(nullptr, bound, program);
    QSignalSpy finished(&probe, &ClipboardProbe::finished);
    QElapsedTimer clock;
    clock.start();
    probe.start();
    QVERIFY(finished.wait(bound + TestTime::ms(2000)));
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(probe.result(), QStringLiteral("none (timed out)"));
    QVERIFY2(elapsed >= bound && elapsed < bound + TestTime::ms(1000), qPrintable(QString::number(elapsed)));

    QFile written(pidFile);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const qint64 pid = written.readAll().trimmed().toLongLong();
    QVERIFY(pid > 0);
    QTRY_VERIFY(processGone(pid));
  }
};

QTEST_MAIN(ClipboardProbeTest)
#include "clipboard_probe_test.moc"
