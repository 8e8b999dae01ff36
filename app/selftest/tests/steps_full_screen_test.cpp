// The self-test's window-state steps (83–93) in the program's own main
// window under Xvfb and a window manager: the whole chain passes and puts
// the window back; without the presentation mode its checks fail; a run
// that leaves the window full screen fails the last step's check, which
// then brings the window back to the normal state at the noted geometry.

#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "base/program_object.h"
#include "selftest/runner.h"
#include "selftest/selftest_groups.h"
#include "selftest/steps_full_screen.h"
#include "selftest/tests/window_run.h"
#include "shell/crash_log.h"
#include "shell/program_shell.h"
#include "shell/window_chrome.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

using namespace SelfTest;

namespace {

constexpr int kFirstPosition = 83;

}  // namespace

class StepsFullScreenTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  QQuickWindow* m_window = nullptr;
  int m_cases = 0;

  QStringList runSteps(const QList<int>& positions) {
    return runGroupAt(*m_shell, m_dir.filePath(QStringLiteral("out%1").arg(m_cases++)), appendFullScreenSteps, positions,
                      kFirstPosition, 40000);
  }

private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    m_window = showProgramWindow(m_shell);
    QVERIFY2(m_window, "the program's window on X11");
    // The crash log's header names the version as the program sets it.
    QCoreApplication::setApplicationVersion(m_shell->controller.version());
    QVERIFY(CrashLog::install(m_dir.filePath(QStringLiteral("crash"))));
  }
  void cleanupTestCase() { closeProgramWindow(m_shell); }

  void steps_data() {
    QTest::addColumn<QString>("presentationName");
    QTest::addColumn<QList<int>>("positions");
    // Each a whole report line, as a pattern; in this order, other lines
    // between them.
    QTest::addColumn<QStringList>("expected");
    const QString geometry = QStringLiteral(R"(\((\d+,\d+ \d+x\d+) -> \1\))");
    const QStringList last{
        R"(\[PASS\] max button released elsewhere: no change \(pressed=0 maximized=0 after \d+ ms\))",
        R"(\[PASS\] seal fonts: \d+ installed Hangul fonts \(.* …\))",
        // A test's code lies in the tested module, which the report's
        // address names, not in the program file: every other part holds.
        R"(  crash report: no "kestrel_selftest_steps_full_screen_test\+0x")",
        R"(\[FAIL\] crash report written and offered once \(.*crash\.log\))"};
    QList<int> all;
    for (int position = 83; position <= 93; ++position)
      all << position;
    QTest::newRow("the whole chain")
        << QStringLiteral("presentationMode") << all
        << QStringList{R"(full screen: window \d+,\d+ \d+x\d+  screen 1920x1200)",
                       R"(\[PASS\] F11: full screen covers the monitor)",
                       R"(\[PASS\] full screen still renders)",
                       R"(\[PASS\] F11 again: back to the same window size )" + geometry,
                       R"(\[PASS\] maximised)",
                       R"(\[PASS\] F11 from maximised: real full screen \(19\d\dx1\d\d\d\))",
                       R"(\[PASS\] leaving full screen returns to maximised)",
                       R"(\[PASS\] restored to the normal size)",
                       R"(\[PASS\] presentation: full screen)",
                       R"(\[PASS\] presentation end: window back )" + geometry,
                       R"(\[PASS\] max button held while pressed)",
                       R"(\[PASS\] max button still held 200 px away)"} +
               last;
    QTest::newRow("no presentation mode")
        << QStringLiteral("elsewhere") << QList<int>{83, 84, 89, 90, 91, 92, 93}
        << QStringList{R"(\[PASS\] restored to the normal size)",
                       R"(\[FAIL\] presentation: presentationMode exists)",
                       R"(\[FAIL\] presentation: full screen)",
                       R"(\[FAIL\] presentation: presentationMode exists)",
                       R"(\[PASS\] presentation end: window back )" + geometry} +
               last;
    QTest::newRow("left full screen")
        << QStringLiteral("presentationMode") << QList<int>{83, 93}
        << QStringList{R"(\[FAIL\] max button released elsewhere: no change \(pressed=0 maximized=0 after \d+ ms\))",
                       last[1], last[2], last[3]};
  }
  void steps() {
    QFETCH(QString, presentationName);
    QFETCH(QList<int>, positions);
    QFETCH(QStringList, expected);
    WindowChrome* chrome = ProgramObject<WindowChrome>::get();
    QVERIFY(chrome);
    QVERIFY(!chrome->fullScreen() && !chrome->maximized());
    const QRect before = m_window->geometry();
    QObject* presentation = m_window->findChild<QObject*>(QStringLiteral("presentationMode"));
    QVERIFY(presentation);
    presentation->setObjectName(presentationName);
    // Each case's crash report is offered anew.
    QSettings().remove(QStringLiteral("crashLogSeen"));
    const QStringList report = runSteps(positions);
    presentation->setObjectName(QStringLiteral("presentationMode"));
    const QString mismatch = reportMismatch(report, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // The window as the group found it, also after a failed check.
    QVERIFY(!chrome->fullScreen() && !chrome->maximized());
    QVERIFY(!m_window->property("presentation").toBool());
    QCOMPARE(m_window->geometry(), before);
  }
};

QTEST_MAIN(StepsFullScreenTest)
#include "steps_full_screen_test.moc"
