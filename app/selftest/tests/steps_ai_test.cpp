// The new blank document and the side-by-side view in the program's own
// main window under Xvfb, through the runner's sequencer, starting from one
// open document: the blank A4 page opens as a second tab and the side view
// shows the first tab's neighbour; a blank file that cannot be written
// fails the first check and leaves no second document for the side view,
// which fails too. Either way the first tab is current and the side view
// closed afterwards. The assistant's steps on a document of two pages in
// Latin letters against the run's mock: every service and panel check
// passes and the real service is skipped with its line; the action set
// applies all but its two highlights, which the read-back names, is undone
// whole, and the clean-up takes the test field away and closes the panel.

#include <QDir>
#include <QImage>
#include <QQmlEngineExtensionPlugin>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "document/tests/pdf_fixture.h"
#include "editor/editor_document.h"
#include "forms/document_forms.h"
#include "ai/ai_service.h"
#include "base/program_object.h"
#include "selftest/runner.h"
#include "selftest/selftest_groups.h"
#include "selftest/steps_ai.h"
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"
#include "tests/shown_main_window.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

using namespace SelfTest;

class StepsAiTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  int m_cases = 0;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY2(showProgramWindow(m_shell), "the program's window on X11");
    writeFile(QDir(m_dir.path()), QStringLiteral("page.pdf"), pdfWithPages({"0 0 612 792", "0 0 612 792"}));
    qunsetenv("KESTREL_REAL_GEMINI_KEY");
  }

  void init() {
    closeAllDocuments(*m_shell);
    QVERIFY(m_shell->controller.openPath(m_dir.filePath(QStringLiteral("page.pdf"))));
  }

  void cleanupTestCase() { closeProgramWindow(m_shell); }

  void blankAndSideBySide_data() {
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("blank written") << true
                                   << QStringList{R"(\[PASS\] new blank document \(tabs 1 -> 2\))",
                                                  R"(\[PASS\] side by side view \(w=[0-9.]+\))"};
    // A folder where the file would go.
    QTest::newRow("blank not written") << false
                                       << QStringList{R"(\[FAIL\] new blank document \(tabs 1 -> 1\))",
                                                      R"(\[FAIL\] side by side view \(w=[-0-9.]+\))"};
  }

  void blankAndSideBySide() {
    QFETCH(bool, writable);
    QFETCH(QStringList, expected);
    const QString out = m_dir.filePath(QStringLiteral("out%1").arg(m_cases++));
    QVERIFY(QDir().mkpath(out));
    if (!writable)
      QVERIFY(QDir(out).mkdir(QStringLiteral("blank.pdf")));
    Runner run;
    QVERIFY(prepareWindowRun(run, *m_shell, out));
    SharedRecords records;
    appendBlankAndSideBySide(run, records);
    QCOMPARE(run.steps.size(), 2);
    const QStringList report = runToSummary(run, 40000);
    const QString mismatch = reportMismatch(report, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

    QCOMPARE(m_shell->controller.currentIndex(), 0);
    QVERIFY(!m_shell->window()->property("sideDoc").value<QObject*>());
    QVERIFY(!QImage(QDir(out).filePath(QStringLiteral("34_side_by_side.png"))).isNull());
    if (writable) {
      EditorDocument* blank = m_shell->controller.documentAt(1);
      QVERIFY(blank);
      QCOMPARE(blank->pageCount(), 1);
      QCOMPARE(QFileInfo(blank->filePath()).fileName(), QStringLiteral("blank.pdf"));
    }
  }

  void serviceAndPanel() {
    const QString out = m_dir.filePath(QStringLiteral("out%1").arg(m_cases++));
    QVERIFY(QDir().mkpath(out));
    Runner run;
    QVERIFY(prepareWindowRun(run, *m_shell, out));
    SharedRecords records;
    appendAiServiceSteps(run, records);
    QCOMPARE(run.steps.size(), 29);
    appendAiPanelSteps(run, records);
    QCOMPARE(run.steps.size(), 35);
    appendAiActionSteps(run, records);
    QCOMPARE(run.steps.size(), 40);
    const QStringList report = runToSummary(run, 55000);
    QStringList expected{R"(\[PASS\] AI service available)", R"(\[PASS\] AI keys stored \(encrypted\) and configured)"};
    const QString answer = QStringLiteral(R"(answer='요약: 이 문서는 테스트 문서입니다 \[p\.1\]\.' error='')");
    for (const char* row : {"anthropic: %1 path=/v1/messages", "openai: %1 path=/v1/chat/completions",
                            "gemini: %1 path=/v1beta/models/test-model:streamGenerate", "ollama: %1 path=/api/chat",
                            "lmstudio: %1 path=/v1/chat/completions"})
      expected << QStringLiteral(R"(\[PASS\] AI )") + QString::fromUtf8(row).arg(answer) + QStringLiteral(" masked=1");
    expected << R"(\[PASS\] AI error reported: .*\(invalid x-api-key\))"
             << R"(\[PASS\] Gemini model list: gemini-2\.5-flash-lite,gemini-3\.8-flash,gemini-3\.9-flash-preview,gemini-test)"
             << R"(\[PASS\] AI picks current models from lists)"
             << R"(\[PASS\] AI retired model recovered: model=gemini-3\.8-flash error='')"
             << R"(\[PASS\] AI busy service retried: error='')"
             << R"(  real Gemini service: skipped \(KESTREL_REAL_GEMINI_KEY not set\))"
             << R"(\[PASS\] Ollama model list: llama-test)" << R"(\[PASS\] AI personal data masking: .*)"
             << R"(\[PASS\] AI panel conversation \(2 messages\))"
             << R"(\[PASS\] AI page citations become links \(grouped and ranges\))"
             << R"(\[PASS\] cloud send asks for consent first)"
             << R"(\[PASS\] AI explains selected text only \(label='선택한 글자 설명 .*'\))"
             << R"(\[PASS\] AI failed answer shown as error)"
             << R"(\[PASS\] AI retry replaces the failed answer \(6 messages, model=test-model\))"
             << R"(\[PASS\] AI proposes document actions \(6\))"
             << R"(\[FAIL\] AI actions applied: 4/6 ok, pages 2->3, field='김하늘', new page text='AI 요약 .*': no highlight)"
             << R"(\[PASS\] AI actions undone together \(pages 2, field=''\))";
    const QString mismatch = reportMismatch(report, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    for (const char* shot : {"44_ai_panel", "45_ai_consent", "46_ai_settings", "47_ai_error_retry",
                             "48_ai_answer_tools", "49_ai_actions_card", "50_ai_new_page"})
      QVERIFY2(!QImage(QDir(out).filePath(QString::fromLatin1(shot) + ".png")).isNull(), shot);
    EditorDocument* document = m_shell->controller.current();
    QCOMPARE(document->pageCount(), 2);
    QCOMPARE(document->forms()->fieldCount(), 0);
    QVERIFY(!m_shell->window()->property("aiOpen").toBool());
  }
};

QTEST_MAIN(StepsAiTest)
#include "steps_ai_test.moc"
