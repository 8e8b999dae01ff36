// The self-test's steps 28–44 in the program's own main window under Xvfb,
// a few at a time through the runner's sequencer, on one-page documents
// whose Korean lines the program writes itself: what each check passes on
// and what it must refuse (a pen that drew nothing, a click that opened the
// paragraph editor instead of the line editor, a copy never made), and a
// highlight whose object number lies past 5,000.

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
#include "selftest/steps_history_annots.h"
#include "selftest/tests/window_run.h"
#include "shell/program_shell.h"
#include "tests/shown_main_window.h"
#include "tests/test_time.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

using namespace SelfTest;

namespace {

constexpr int kFirstPosition = 28;
// The lines are written from this baseline down, a line pitch apart: the
// first crosses the band the annotation steps select in and lies where the
// line search looks.
constexpr double kFirstBaseline = 172;
constexpr double kLinePitch = 16;
constexpr float kTextSize = 11;

// One A4 page; with padding, the catalog lists that many further objects,
// so that what the steps add is numbered past them.
QByteArray onePage(int padding) {
  QByteArray refs;
  for (int i = 0; i < padding; ++i)
    refs += QByteArray::number(5 + i) + " 0 R ";
  const QByteArray content = "0.9 g 20 20 10 10 re f";
  QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R /KestrelUnused [" + refs + "] >>",
                            "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
                            "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
                                "\nendstream",
                            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Contents 3 0 R >>"};
  for (int i = 0; i < padding; ++i)
    objects.append(QByteArray::number(i));
  return pdfFromObjects(objects);
}

}  // namespace

class StepsHistoryAnnotsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<ProgramShell> m_shell;
  QQuickWindow* m_window = nullptr;
  int m_cases = 0;

  // A fresh document holding the lines, current in the window; no
  // document at all when open is false.
  void openDocument(bool open, const QStringList& lines, int padding) {
    closeAllDocuments(*m_shell);
    if (!open)
      return;
    const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("case%1.pdf").arg(m_cases), onePage(padding));
    QVERIFY(m_shell->controller.openPath(path));
    EditorDocument* document = m_shell->controller.current();
    QVERIFY(document);
    for (qsizetype i = 0; i < lines.size(); ++i)
      QVERIFY(document->insertText(0, QPointF(120, kFirstBaseline + kLinePitch * double(i)), lines[i], kTextSize,
                                   Qt::black, QString()));
    QTRY_VERIFY(m_shell->window()->property("view").value<QObject*>());
  }

  // The steps at the positions run in order through the sequencer, with
  // their own delays, to the run's summary; the report's lines.
  QStringList runSteps(const QList<int>& positions) {
    QObject* root = m_shell->window();
    root->setProperty("mode", QStringLiteral("view"));
    root->setProperty("tool", QStringLiteral("select"));
    Runner run;
    if (!prepareWindowRun(run, *m_shell, m_dir.filePath(QStringLiteral("out%1").arg(m_cases++))))
      return {};
    SharedRecords records;
    appendSelectionAndAnnotations(run, records);
    appendLineTyping(run, records);
    appendCommentTools(run, records);
    keepPositions(run, positions, kFirstPosition);
    return runToSummary(run, 30000);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    m_window = showProgramWindow(m_shell);
    QVERIFY2(m_window, "the program's window on X11");
  }

  void cleanupTestCase() { closeProgramWindow(m_shell); }

  void steps_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("positions");
    // Each a whole report line, as a pattern; in this order, other lines
    // between them.
    QTest::addColumn<QStringList>("expected");

    const QString contract = QStringLiteral("계약 기간: 2027년 1월 1일부터 12월 31일까지");
    const QString drag = QStringLiteral("이 줄은 형광펜 끌기를 시험하기 위한 줄입니다.");
    QTest::newRow("selection copied, annotations made")
        << true << QStringList{QStringLiteral("Kestrel 테스트 문서의 첫 줄입니다.")} << QList<int>{28, 29}
        << QStringList{R"(\[PASS\] text selection \+ copy: \d+ chars)",
                       R"(\[PASS\] create annotations \(hl=\d+ ink=\d+ sq=\d+ arrow=\d+ text=\d+ note=\d+\) )",
                       R"(\[PASS\] move annotation \(by 10, 10\))", R"(\[PASS\] change annotation colour \(#3d5afe\))"};
    QTest::newRow("a page without the copied word")
        << true << QStringList{drag} << QList<int>{28} << QStringList{R"(\[FAIL\] text selection \+ copy: \d+ chars)"};
    QTest::newRow("one-line paragraph retyped")
        << true << QStringList{contract} << QList<int>{31, 32, 33, 34, 35, 36}
        << QStringList{"\\[PASS\\] UI: found line to edit: '" + contract + "'",
                       R"(\[PASS\] UI: the click opens the line editor \(edittext\))",
                       R"(\[PASS\] UI: text edited by typing)"};
    QTest::newRow("two-line paragraph opens the paragraph editor")
        << true << QStringList{contract, QStringLiteral("둘째 줄도 같은 문단에 이어집니다.")}
        << QList<int>{31, 32}
        << QStringList{"\\[PASS\\] UI: found line to edit: '" + contract + "'",
                       R"(\[FAIL\] UI: the click opens the line editor \(editblock\))"};
    QTest::newRow("highlight dragged")
        << true << QStringList{drag} << QList<int>{37, 38}
        << QStringList{R"(\[PASS\] UI: highlight by dragging \(0 -> 1, added highlight \d+\))"};
    QTest::newRow("pen with the pen tool")
        << true << QStringList{} << QList<int>{39, 40, 41}
        << QStringList{"annotations before pen: 0", R"(\[PASS\] UI: pen stroke committed \(1, added ink \d+\))"};
    QTest::newRow("pen with the tool left on select")
        << true << QStringList{} << QList<int>{40, 41}
        << QStringList{"annotations before pen: 0", R"(\[FAIL\] UI: pen stroke committed \(0, added none\))"};
    QTest::newRow("no document") << false << QStringList{} << QList<int>{28, 32, 38, 41}
                                 << QStringList{R"(\[FAIL\] text selection \+ copy: no current document)",
                                                R"(\[FAIL\] UI: found line to edit: no current document)",
                                                R"(\[FAIL\] UI: highlight by dragging: no current document)",
                                                R"(\[FAIL\] UI: pen stroke committed: no current document)"};
  }

  void steps() {
    QFETCH(bool, open);
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, positions);
    QFETCH(QStringList, expected);
    openDocument(open, lines, 0);
    // The expected lines in order; no check fails beside those expected to.
    const QString mismatch = reportMismatch(runSteps(positions), expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
  }

  // On a document whose numbers run past 5,000 the new highlight is found
  // by the page's ids, whatever its number.
  void highlightPastPadding() {
    openDocument(true, {QStringLiteral("이 줄은 형광펜 끌기를 시험하기 위한 줄입니다.")}, 5000);
    const QStringList report = runSteps({37, 38});
    const QRegularExpression passed(
        QRegularExpression::anchoredPattern(R"(\[PASS\] UI: highlight by dragging \(0 -> 1, added highlight (\d+)\))"));
    QRegularExpressionMatch match;
    for (const QString& line : report)
      if (const QRegularExpressionMatch found = passed.match(line); found.hasMatch())
        match = found;
    QVERIFY2(match.hasMatch(), qPrintable(report.join('\n')));
    QVERIFY2(match.captured(1).toInt() > 5000, qPrintable(match.captured(0)));
  }
};

QTEST_MAIN(StepsHistoryAnnotsTest)
#include "steps_history_annots_test.moc"
