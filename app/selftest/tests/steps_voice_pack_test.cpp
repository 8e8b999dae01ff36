// The self-test's voice-pack steps 108–110 in the program's own main window
// under Xvfb: archives made by tar, served by the mock server, installed and
// checked, then refused for a spoiled digest with nothing left unpacked; and
// the two later steps alone, with no pack made before them.

#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "selftest/runner.h"
#include "selftest/selftest_groups.h"
#include "selftest/steps_voice_pack.h"
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

using namespace SelfTest;

namespace {

constexpr int kFirstPosition = 108;

}  // namespace

class StepsVoicePackTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  QQuickWindow* m_window = nullptr;
  int m_cases = 0;

 private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    m_window = showProgramWindow(m_shell);
    QVERIFY2(m_window, "the program's window on X11");
  }
  void cleanupTestCase() { closeProgramWindow(m_shell); }

  void steps_data() {
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("whole chain") << QList<int>{108, 109, 110}
                                 << QStringList{R"(\[PASS\] voice download \+ verify \+ install \(ok\))",
                                                R"(\[PASS\] tampered download refused: 받은 음성 파일이 손상되었거나 .*)"};
    QTest::newRow("install without archives") << QList<int>{109}
                                              << QStringList{R"(\[FAIL\] voice download \+ verify \+ install \(no pack\))"};
    QTest::newRow("refusal without archives") << QList<int>{110}
                                              << QStringList{R"(\[FAIL\] tampered download refused: no pack)"};
  }

  void steps() {
    QFETCH(QList<int>, positions);
    QFETCH(QStringList, expected);
    const QStringList report = runGroupAt(*m_shell, m_dir.filePath(QStringLiteral("out%1").arg(m_cases++)),
                                          appendVoicePackSteps, positions, kFirstPosition, 45000);
    const QString mismatch = reportMismatch(report, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
  }
};

QTEST_MAIN(StepsVoicePackTest)
#include "steps_voice_pack_test.moc"
