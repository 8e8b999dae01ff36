// The self-test's text editing steps (111–118) in the program's own main
// window under Xvfb, through the runner's sequencer, on documents whose
// Korean lines the program writes itself: a line found and retyped and a
// line added, or none found on an empty page (nothing then counts as
// removed); the paragraph editor opened by a click into a paragraph of
// three lines, typed into and committed, and the refusal of a paragraph of
// two; no current document.

#include <QImage>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "document/tests/pdf_fixture.h"
#include "editor/editor_document.h"
#include "selftest/runner.h"
#include "selftest/selftest_groups.h"
#include "selftest/steps_text_edit.h"
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"
#include "tests/shown_main_window.h"
#include "tests/test_time.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

using namespace SelfTest;

namespace {

constexpr int kFirstPosition = 111;
constexpr int kParagraphPage = 7;
constexpr float kTextSize = 11;
constexpr double kLinePitch = 16;
// The first page's line lies where the edit step probes, 60 points down at
// x 120; the paragraph on page index 7 starts further down.
constexpr QPointF kFirstLineAt{120, 72};
constexpr QPointF kParagraphAt{72, 200};

const QString kFirstLine = QStringLiteral("이 문서의 첫 줄은 곧 다른 문장으로 바뀝니다");
const QStringList kParagraph{QStringLiteral("문단의 첫째 줄은 넉넉한 너비로 이어지며 다음 줄로 넘어가고"),
                             QStringLiteral("둘째 줄도 같은 글꼴과 크기와 간격으로 계속 이어진 다음에"),
                             QStringLiteral("셋째 줄에서 이 문단이 끝납니다")};

}  // namespace

class StepsTextEditTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  int m_cases = 0;
  QString m_outDir;

  // A fresh document of eight A4 pages, current in the window, with the
  // first line on page 0 and the paragraph's lines on page index 7; no
  // document at all when open is false.
  void openDocument(bool open, bool firstLine, const QStringList& paragraph) {
    closeAllDocuments(*m_shell);
    if (!open)
      return;
    const QList<QByteArray> pages(kParagraphPage + 1, QByteArrayLiteral("0 0 595.28 841.89"));
    const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("case%1.pdf").arg(m_cases), pdfWithPages(pages));
    QVERIFY(m_shell->controller.openPath(path));
    EditorDocument* document = m_shell->controller.current();
    QVERIFY(document);
    if (firstLine)
      QVERIFY(document->insertText(0, kFirstLineAt, kFirstLine, kTextSize, Qt::black, QString()));
    for (qsizetype i = 0; i < paragraph.size(); ++i)
      QVERIFY(document->insertText(kParagraphPage, kParagraphAt + QPointF(0, kLinePitch * double(i)), paragraph[i],
                                   kTextSize, Qt::black, QString()));
    QTRY_VERIFY(m_shell->window()->property("view").value<QObject*>());
  }

  // The steps at the positions run in order through the sequencer, with
  // their own delays, to the run's summary; the report's lines.
  QStringList runSteps(const QList<int>& positions) {
    QObject* root = m_shell->window();
    root->setProperty("mode", QStringLiteral("view"));
    root->setProperty("tool", QStringLiteral("select"));
    Runner run;
    m_outDir = m_dir.filePath(QStringLiteral("out%1").arg(m_cases++));
    if (!prepareWindowRun(run, *m_shell, m_outDir))
      return {};
    SharedRecords records;
    appendTextEditing(run, records);
    keepPositions(run, positions, kFirstPosition);
    return runToSummary(run, 30000);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY2(showProgramWindow(m_shell), "the program's window on X11");
  }

  void cleanupTestCase() { closeProgramWindow(m_shell); }

  void steps_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("firstLine");
    QTest::addColumn<QStringList>("paragraph");
    QTest::addColumn<QList<int>>("positions");
    // Every check and log line the steps write, each a whole line as a
    // pattern, in order.
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("screenshots");

    QTest::newRow("a line retyped, a line added")
        << true << true << QStringList{} << QList<int>{111, 112}
        << QStringList{"edit target: '" + kFirstLine + "' size=11 font=.*",
                       R"(\[PASS\] edit existing text line .*)", R"(\[PASS\] edited text is extractable)",
                       R"(\[PASS\] original text removed)", R"(\[PASS\] insert new text)"}
        << QStringList{"05_text_edit"};
    QTest::newRow("no line on the first page")
        << true << false << QStringList{} << QList<int>{111}
        << QStringList{"edit target: '' size=12 font=", R"(\[FAIL\] edit existing text line .*)",
                       R"(\[FAIL\] edited text is extractable)", R"(\[FAIL\] original text removed)",
                       R"(\[PASS\] insert new text)"}
        << QStringList{};
    QTest::newRow("a paragraph of three lines rewritten in its editor")
        << true << false << kParagraph << QList<int>{113, 114, 115, 116, 117, 118}
        << QStringList{R"(\[PASS\] UI: paragraph under cursor \(3 lines\))",
                       R"(\[PASS\] UI: the click opens the paragraph editor \(editblock\))",
                       R"(\[PASS\] UI: paragraph rewritten)"}
        << QStringList{"05b_paragraph_editor", "05c_paragraph_result"};
    QTest::newRow("a paragraph of two lines")
        << true << false << kParagraph.mid(0, 2) << QList<int>{113, 114}
        << QStringList{R"(\[FAIL\] UI: paragraph under cursor \(2 lines\))",
                       R"(\[PASS\] UI: the click opens the paragraph editor \(editblock\))"}
        << QStringList{};
    QTest::newRow("no document")
        << false << false << QStringList{} << QList<int>{111, 114, 118}
        << QStringList{R"(\[FAIL\] edit existing text line: no current document)",
                       R"(\[FAIL\] UI: paragraph under cursor: no current document)",
                       R"(\[FAIL\] UI: paragraph rewritten: no current document)"}
        << QStringList{"05c_paragraph_result"};
  }

  void steps() {
    QFETCH(bool, open);
    QFETCH(bool, firstLine);
    QFETCH(QStringList, paragraph);
    QFETCH(QList<int>, positions);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, screenshots);
    openDocument(open, firstLine, paragraph);
    const QStringList report = runSteps(positions);
    QVERIFY2(!report.isEmpty() && report.last() != QLatin1String("the run did not end"), qPrintable(report.join('\n')));
    // The summary goes; what is left is the steps' own lines.
    const QStringList lines = report.mid(0, report.size() - 1);
    QCOMPARE(lines.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
      const QRegularExpression line(QRegularExpression::anchoredPattern(expected.at(i)));
      QVERIFY2(line.match(lines.at(i)).hasMatch(), qPrintable(expected.at(i) + " not in:\n" + report.join('\n')));
    }
    for (const QString& name : screenshots)
      QVERIFY2(!QImage(QDir(m_outDir).filePath(name + ".png")).isNull(), qPrintable(name + ".png not saved"));
  }
};

QTEST_MAIN(StepsTextEditTest)
#include "steps_text_edit_test.moc"
